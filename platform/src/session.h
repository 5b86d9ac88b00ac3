// The platform's state for the one thread that uses it: the display, window
// classes and windows, the message queue and timers, GDI objects, the cursor
// and keyboard, and the actions that tests schedule on the clock.
#ifndef KESTROVA_PLATFORM_SESSION_H
#define KESTROVA_PLATFORM_SESSION_H

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "copy_cache.h"
#include "display.h"
#include "gdi_surface.h"
#include "handles.h"

namespace platform {

struct WindowClass {
    std::string name;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass windowClass;
    WNDPROC procedure = nullptr;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // screen coordinates
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    bool visible = false;
    bool enabled = true;
    bool needsPaint = false;
    bool needsErase = false;
    bool destroying = false;
    std::vector<HWND> children;  // in creation order
    // State that a built-in window procedure (dialogs, controls) keeps.
    std::shared_ptr<void> builtInState;
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC procedure = nullptr;
    uint32_t due = 0;
};

struct MessageFilter {
    HWND window = nullptr;
    UINT first = 0;
    UINT last = 0;
    bool Accepts(UINT message) const { return (first == 0 && last == 0) || (message >= first && message <= last); }
};

struct GdiObject {
    enum class Kind { Bitmap, Brush } kind = Kind::Bitmap;
    bool stock = false;
    // Bitmaps
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    HDC selectedInto = nullptr;
    // Brushes
    COLORREF colour = 0;
    bool hollow = false;
};

struct DeviceContext {
    enum class Kind { Window, Memory } kind = Kind::Memory;
    HWND window = nullptr;     // window DCs; null is the whole screen
    HGDIOBJ bitmap = nullptr;  // memory DCs
    HGDIOBJ brush = nullptr;
    // Where it draws, kept up to date as bitmaps are selected, so that a
    // drawing call finds its pixels with one lookup.
    Surface surface;
};

class Session {
public:
    Session(std::unique_ptr<Display> display);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Display& display() { return *display_; }

    // ---- Classes and windows
    std::vector<WindowClass> classes;
    // Classes that every program has, such as the dialog controls.
    std::vector<WindowClass> builtInClasses;
    HandleTable<Window> windows{0x10000};
    std::vector<HWND> zOrder;  // top-level windows, topmost first
    // A new window shows black until it is drawn on, as on Wine; else what lay beneath it.
    bool newWindowsShowBlack = true;
    HWND activeWindow = nullptr;
    HWND focusWindow = nullptr;
    bool inputMethodSelected = false;  // at the thread's first activation
    ATOM nextAtom = 0xC000;
    Window* FindWindow(HWND handle) const { return windows.Find(handle); }
    // The surface of a device context; null for a handle that is none.
    const Surface* SurfaceOf(HDC dc) const {
        DeviceContext* context = deviceContexts.Find(dc);
        return context ? &context->surface : nullptr;
    }

    // ---- Messages and timers
    std::deque<MSG> posted;
    std::deque<MSG> input;
    bool quitPending = false;
    bool quitEverPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;

    // ---- Actions that tests schedule
    std::multimap<uint32_t, std::function<void()>> timedActions;
    std::deque<std::function<void()>> idleActions;

    // ---- GDI
    HandleTable<GdiObject> gdiObjects{0x400000};
    HandleTable<DeviceContext> deviceContexts{0x800000};
    std::array<HGDIOBJ, 6> stockBrushes{};
    HGDIOBJ defaultBitmap = nullptr;
    // The contexts of the last copy, for the next one-pixel copy between them.
    CopyCache copyCache;

    // ---- Cursor and keyboard
    POINT cursor{};
    HCURSOR currentCursor = nullptr;
    std::array<bool, 256> keysDown{};             // as the devices are now
    std::array<bool, 256> keysDownForMessages{};  // as of the last key message retrieved

    // ---- Dialogs (kept by the dialog manager)
    std::shared_ptr<void> dialogState;

    // ---- Time that calls take, in nanoseconds: zero unless a test sets it or
    // the display keeps a pace, which then takes it

    uint32_t setPixelCost = 0;
    uint32_t bitBltCost = 0;
    uint32_t peekCost = 0;
    uint32_t elapsedNanoseconds = 0;  // below one millisecond, not yet on the clock

private:
    std::unique_ptr<Display> display_;
};

// The session of this process: made on first use with a headless display,
// replaced by the test API's Reset. Every Win32 call starts here, so the
// lookup is inline: one load and a test.
inline Session* currentSession = nullptr;
Session& MakeDefaultSession();
inline Session& Current() { return currentSession ? *currentSession : MakeDefaultSession(); }
void ReplaceSession(std::unique_ptr<Display> display);
// Ends the session and its display, as at the end of the process.
void EndSession();

// The arrow that the platform shows until a program sets another cursor.
HCURSOR ArrowCursor();
// The platform holds the cursor inside the screen.
POINT ClampToScreen(int x, int y);

// ---- Window internals for the rest of the platform
Window* WindowFor(HWND handle);
LRESULT CallWindow(Window& window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsDescendant(HWND window, HWND ancestor);
// The top-level window, or the deepest child, at a screen point.
HWND WindowFromScreenPoint(POINT point);
HWND TopLevelOf(HWND window);
void RegisterBuiltInClass(const char* name, WNDPROC procedure, UINT style);

// ---- Message internals
void PostToQueue(std::deque<MSG>& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message that the filter accepts, in the order of the
// platform: posted, input, quit, paint, timer. Returns false when none waits.
bool RetrieveMessage(MSG& message, const MessageFilter& filter, bool remove);
// When the next timer falls due or the next scheduled action runs; false
// when neither is pending.
bool NextEventTime(uint32_t& next);
// Moves the loop on when nothing is ready: runs an idle action, or lets the
// clock reach the next timer or scheduled action. Returns false when
// nothing can ever happen again.
bool AdvanceWhileIdle();
// Moves the loop on until a message that the filter accepts waits; false
// when none can ever come.
bool MessageCanArrive(const MessageFilter& filter);
// Waits for and retrieves a message, as GetMessageA does; a loop that can
// never receive another message throws win32test::LoopStalled.
BOOL WaitForMessage(MSG& message, const MessageFilter& filter);
void RemoveTimersOf(HWND window);
void MarkForPaint(Window& window);

// Moves the clock on by the time a call takes; whole milliseconds reach the
// display's clock, the rest is kept for the next call. A paced display is
// charged instead, and waits between stretches of drawing.
void ChargeTime(uint32_t nanoseconds);

// ---- GDI internals
// The surface of a device context; null for a handle that is none. Inline,
// since each dot drawn looks up one or two.
inline const Surface* SurfaceOf(HDC dc) { return Current().SurfaceOf(dc); }
// A window's device contexts draw nowhere once it is destroyed.
void DetachDeviceContexts(HWND window);
void FillScreenRect(const RECT& area, COLORREF colour);
GdiObject* BrushFor(HBRUSH brush);

}  // namespace platform

#endif
