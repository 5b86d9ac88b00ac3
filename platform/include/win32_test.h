// The test API of the native platform layer.
//
// Tests drive the platform as a user and the system would: they choose the
// screen and the desktop picture, queue input, run the message loop on a
// virtual clock, and read back pixels, dialogs and a record of the calls made.
// Everything here acts on the calling process's session: Reset gives it a
// headless display, whose clock is virtual. Input goes through the same
// device input as the X11 display's.
#ifndef KESTROVA_PLATFORM_WIN32_TEST_H
#define KESTROVA_PLATFORM_WIN32_TEST_H

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace win32test {

// ---- The screen ---------------------------------------------------------

// Starts afresh: no classes, windows, timers, dialogs or queued messages; the
// clock at 0; a headless screen of the given size showing a black desktop;
// the cursor in the middle of the screen; the program's own resources; no
// record of calls.
void Reset(int screenWidth = 640, int screenHeight = 480);

// The desktop that windows cover: one colour (as COLORREF) per pixel, row by row.
void SetDesktop(const std::vector<COLORREF>& pixels);
void SetDesktop(const std::function<COLORREF(int x, int y)>& picture);

// What a new window shows where nothing has drawn on it: black, as on Wine
// (the default after Reset), or what lay beneath it, as on a Windows
// desktop. With the latter, a window that never erases its background
// shows the desktop, and only the erase with a class brush makes it black.
enum class NewWindowPicture { Black, WhatLayBeneath };
void SetNewWindowPicture(NewWindowPicture picture);

// What the screen shows now, as COLORREF.
COLORREF ScreenPixel(int x, int y);
// The pixel of the bitmap selected into a memory device context, or of the
// screen for a window's device context; CLR_INVALID (0xFFFFFFFF) outside it
// or for a handle that is no surface.
COLORREF SurfacePixel(HDC dc, int x, int y);
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

// ---- Input --------------------------------------------------------------

enum class Button { Left, Right, Middle };

// Each call queues what the platform would queue for that input, to the
// window that has the keyboard focus (keys) or that lies under the cursor
// (mouse), with the focus window or the active window as the fallback.
void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);
void PressKey(UINT virtualKey);  // down, then up
void ButtonDown(Button button);
void ButtonUp(Button button);
void Click(Button button = Button::Left);  // down, then up
void DoubleClick(Button button = Button::Left);
void Wheel(int delta);
// Moves the cursor (held at the screen's edges) and queues WM_MOUSEMOVE.
void MoveCursor(int x, int y);

// ---- Clock and message loop ---------------------------------------------

// Milliseconds on the virtual clock since Reset.
uint32_t Now();

// Runs an action when the clock reaches a time, from inside whichever message
// loop is waiting then (the program's, a dialog's or a test's run below).
void At(uint32_t milliseconds, std::function<void()> action);
// Runs an action the next time a message loop has nothing ready to retrieve,
// before the clock moves on; actions run in the order given.
void WhenIdle(std::function<void()> action);

// Lets time pass as a long computation would: the clock moves on, and
// nothing is retrieved, dispatched or run meanwhile.
void ElapseTime(uint32_t milliseconds);

// Virtual time that calls take, in nanoseconds per call, so that a long
// drawing loop moves the clock as it would on a real display. All zero
// after Reset. Actions scheduled with At whose time has come run when a
// PeekMessageA or a waiting loop finds them due.
struct CallCosts {
    uint32_t setPixelV = 0;
    uint32_t bitBlt = 0;
    uint32_t peekMessage = 0;
};
// As measured under Wine on these machines.
constexpr CallCosts kWineCallCosts{400, 1500, 65000};
void SetCallCosts(const CallCosts& costs);

// Retrieves and dispatches every message that is ready now, without moving
// the clock. Returns false when WM_QUIT was retrieved (it is consumed).
bool RunUntilIdle();
// Runs the loop while the clock advances by the given time: timers fire and
// scheduled actions run. Returns false when WM_QUIT was retrieved. It
// dispatches whatever is ready before it looks at the clock, so it does not
// return while each message makes the next one ready, as ticks that always
// outlast their timer's period do (a wash at 1920x1080 at the Wine costs
// takes seconds): run the program's own loop with actions scheduled by At.
bool RunFor(uint32_t milliseconds);

// What a message loop (GetMessageA, a dialog's or a message box's loop, or
// a run above) throws when it could never receive another message: nothing
// is queued, no timer runs, nothing is scheduled and no input can come. A
// test that stalls so fails on its own, with this description, and the
// tests after it run on; the next Reset gives them a fresh platform.
struct LoopStalled : std::runtime_error {
    LoopStalled();
    explicit LoopStalled(const std::string& why);  // a loop's own account of it
};

// True once PostQuitMessage has been called since Reset, with its code.
bool QuitPosted();
int QuitCode();

// ---- Record of platform calls -------------------------------------------

// While recording, every Win32 function of the platform adds one line, such
// as "SelectObject", "KillTimer" or "PostMessageA(WM_CLOSE)".
void RecordCalls(bool on);
std::vector<std::string> Calls();
void ClearCalls();
// The record without copying it: its length, the position of the first
// line equal to the given one at or after a position (or -1), and how often
// a line occurs.
size_t CallCount();
int FindCall(const std::string& line, size_t from = 0);
size_t CountCalls(const std::string& line);
// How many calls were recorded before the clock reached a time, moved on
// by a waiting loop or by the calls' own costs (see SetCallCosts).
size_t CallsBefore(uint32_t milliseconds);

// ---- Windows --------------------------------------------------------------

// The top-level window that covers a screen point (topmost first), or null.
HWND WindowAt(int x, int y);
struct WindowInfo {
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // screen coordinates
    HWND parent = nullptr;
    HWND owner = nullptr;
    HICON classIcon = nullptr;
    HCURSOR classCursor = nullptr;
    HBRUSH classBrush = nullptr;
    UINT classStyle = 0;
    bool visible = false;
};
WindowInfo DescribeWindow(HWND window);
std::vector<HWND> TopLevelWindows();
HCURSOR CurrentCursor();
bool CursorShown();

// What the session holds now: device contexts (window and memory), bitmaps
// and brushes that are not stock objects, and timers.
struct LiveObjects {
    size_t deviceContexts = 0;
    size_t bitmaps = 0;
    size_t brushes = 0;
    size_t timers = 0;
};
LiveObjects CountLiveObjects();

// ---- Resources ----------------------------------------------------------

// The resources that the resource functions read, in the RES file layout.
// By default these are the ones embedded in the executable.
void UseResources(const void* data, std::size_t size);
void UseProgramResources();
HINSTANCE ProgramInstance();

// ---- Dialogs --------------------------------------------------------------

// The innermost open modal dialog (or message box), null when none is open.
HWND OpenDialog();
struct DialogInfo {
    std::string caption;  // UTF-8
    HWND owner = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    int pointSize = 0;
    std::string faceName;         // UTF-8
    std::vector<int> controlIds;  // in template order
};
DialogInfo DescribeDialog(HWND dialog);
// Clicks a control of the open dialog, as the mouse would.
void ClickControl(int id);
// Types text into an edit field of the open dialog, as the keyboard would,
// after focusing it with the caret at the end of its text (as a click right
// of the text would). The characters are queued, so they take effect in the
// dialog's loop, and a field without ES_AUTOHSCROLL refuses what does not fit.
void TypeText(int id, const std::string& text);
// The same with the field's whole text selected first, so the typing replaces it.
void ReplaceText(int id, const std::string& text);
// The text of a control of the open dialog, as ANSI bytes.
std::string ControlText(int id);
UINT ControlCheck(int id);
// The identifier of the control that has the keyboard focus, or 0.
int FocusedControlId();

struct MessageBoxInfo {
    HWND owner = nullptr;
    std::string caption;      // bytes as given
    std::string text;         // bytes as given
    std::string captionUtf8;  // decoded from code page 932
    std::string textUtf8;
    UINT type = 0;
};
// True while a message box is open; fills its description.
bool OpenMessageBox(MessageBoxInfo* info);
// Every message box shown since Reset, in order.
std::vector<MessageBoxInfo> MessageBoxesShown();
// Presses the open message box's OK.
void PressMessageBoxOk();

// ---- Start-up -------------------------------------------------------------

// The argument tail of a process command line, as WinMain receives it: past
// leading blanks and tabs, the program name (quoted up to the next double
// quote, tab or end; else up to a blank, tab or end) and the blanks and tabs after it.
const char* ArgumentTail(const char* commandLine);
// The command line that the start-up makes of main's arguments: the program
// name in double quotes, then each argument as given, one blank before each.
std::string CommandLineFromArguments(int argc, const char* const* argv);

// ---- Text ---------------------------------------------------------------

// Code page 932 bytes to UTF-8, and back, for the texts that tests compare.
std::string Cp932ToUtf8(const std::string& bytes);
std::string Utf8ToCp932(const std::string& utf8);

}  // namespace win32test

#endif
