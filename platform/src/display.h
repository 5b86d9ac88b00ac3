// The screen the platform draws on, and the clock its message loops wait on.
#ifndef KESTROVA_PLATFORM_DISPLAY_H
#define KESTROVA_PLATFORM_DISPLAY_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "changed_tiles.h"
#include "desktop_picture.h"
#include "pace.h"

namespace platform {

// A display backend: a framebuffer of COLORREF pixels (0x00BBGGRR), row by
// row, with the tiles of it that changed since it was last shown, the
// desktop picture that windows cover, and a millisecond clock. Whatever
// writes the framebuffer marks where in the tiles.
// The headless backend keeps everything in memory and runs on a virtual
// clock; a backend for a real display shows the framebuffer and waits in
// real time for its input.
class Display {
public:
    virtual ~Display() = default;

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t* Pixels() { return pixels_.data(); }
    const uint32_t* Pixels() const { return pixels_.data(); }
    ChangedTiles& Changes() { return changes_; }

    // A new desktop picture, shown at once.
    void SetDesktop(std::vector<uint32_t> picture);
    // The framebuffer as it is becomes the desktop picture.
    void KeepScreenAsDesktop();
    // Shows the desktop again where a window no longer covers it.
    void UncoverDesktop(const RECT& area);

    virtual uint32_t Now() const = 0;
    // Waits until the clock reaches the deadline; a real display shows the
    // framebuffer meanwhile. Returns early only when a backend with real
    // input has queued some.
    virtual void WaitUntil(uint32_t deadline) = 0;
    // Whether waiting with no deadline can ever end: only when real input may come.
    virtual bool InputMayArrive() const = 0;

    // Called as the program looks at its queue without waiting (PeekMessageA),
    // as a long computation does between stretches of drawing: a real display
    // takes in the input that has arrived and now and then shows what was
    // drawn, so that the computation is seen as it goes.
    virtual void Poll() {}
    // Called after each dispatched message: a real display shows what changed.
    virtual void Present() {}
    // The pointer of a real display: reads its position into point (false
    // when the display has none, and the platform's own position holds) and
    // moves it.
    virtual bool ReadPointer(POINT& point) { return (void)point, false; }
    virtual void MovePointer(POINT point) { (void)point; }
    // Whether dialogs and message boxes can be shown and answered here.
    virtual bool ShowsDialogs() const { return true; }

    // The pace that drawing keeps here, which the calls' costs are charged
    // to; none when the calls take no time of their own.
    Pace* DrawingPace() { return pace_ ? &*pace_ : nullptr; }

protected:
    Display(int width, int height, std::optional<win32test::CallCosts> pace = std::nullopt);

    std::optional<Pace> pace_;

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    ChangedTiles changes_;
    DesktopPicture desktop_;
};

// Paced, the headless display waits between stretches of drawing as a real
// one does, on its virtual clock.
std::unique_ptr<Display> MakeHeadlessDisplay(int width, int height,
                                             std::optional<win32test::CallCosts> pace = std::nullopt);

// Where a display on an X server shows the screen: a window of its own that
// covers the screen while a program's window does, or an existing window
// that a screen-saver daemon owns (host mode: no grabs, no pointer hiding,
// no input taken).
struct X11Target {
    enum class Kind { OwnWindow, HostWindow, HostRoot } kind = Kind::OwnWindow;
    unsigned long window = 0;  // for HostWindow
    bool sharedMemory = true;  // off: plain XPutImage, as on a server without MIT-SHM
    // The costs that drawing is paced by; none draws at the calls' own speed.
    std::optional<win32test::CallCosts> pace = win32test::kWineCallCosts;
};
// Connects to the server that DISPLAY names. When that fails, or the window
// to host in is none, writes one line to standard error and ends the process
// with a non-zero exit code.
std::unique_ptr<Display> MakeX11Display(const X11Target& target);

}  // namespace platform

#endif
