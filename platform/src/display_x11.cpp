// The display on an X server. The framebuffer stays in memory as on the
// headless display; what changed in it, as the drawing calls marked it, is
// shown through the MIT-SHM extension (plain XPutImage where it is missing),
// after every dispatched message and at most every 16 ms during a long
// computation, which keeps the pace of the calls' costs under Wine. X input
// becomes the platform's input messages, the pointer is the real one, and
// the clock is real time.
//
// The parts: the server and its errors (x11_server.cpp), the window and its
// grabs (x11_window.cpp), the image put on it (x11_image.cpp), input
// (x11_input.cpp) and the dialogs' own windows (x11_dialog_windows.cpp); here
// they are put together with the clock, the waiting and the pace.
#include "display.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <poll.h>

#include "session.h"
#include "termination.h"
#include "x11_dialog_windows.h"
#include "x11_pixels.h"

// Xlib last: its macros (None, True, Status...) must not reach the headers above.
#include "x11_image.h"
#include "x11_input.h"
#include "x11_server.h"
#include "x11_window.h"

namespace platform {
namespace {

constexpr uint32_t kFrameInterval = 16;  // ms between frames shown during a long computation

// Closes the connection after everything that talks over it has gone.
struct Connection {
    explicit Connection(::Display* connection) : handle(connection) {}
    ~Connection() { XCloseDisplay(handle); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ::Display* handle;
};

class X11Display final : public Display {
public:
    X11Display(::Display* connection, const X11Target& target, const X11Screen& screen, const PixelFormat& format)
        : Display(screen.width, screen.height, target.pace),
          connection_(connection),
          screen_(screen),
          format_(format),
          started_(std::chrono::steady_clock::now()),
          window_(connection, target.kind != X11Target::Kind::OwnWindow, screen),
          image_(connection, window_.Target(), screen, target.sharedMemory) {
        // The screen as it was: what the screen's device context reads, and
        // what the shown image starts as, so that the first frame puts only
        // what the program changed.
        image_.Capture(window_.Hosted() ? window_.Target() : screen_.root, Pixels(), format_);
        KeepScreenAsDesktop();
        for (int y = 0; y < Height(); ++y) ConvertRow(y);
        Changes().Take([](const RECT&) {});
        XSync(connection, False);
        CheckTarget();
        if (!window_.Hosted())
            dialogs_ = std::make_unique<X11DialogWindows>(connection, screen_.root, Width(), Height(), screen_.visual,
                                                          screen_.depth, format_);
    }

    ~X11Display() override {
        dialogs_.reset();
        if (window_.Shown() && !window_.Hosted()) window_.Hide();
    }

    uint32_t Now() const override {
        auto elapsed = std::chrono::steady_clock::now() - started_;
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void WaitUntil(uint32_t deadline) override {
        Present();
        // Waiting is idle time, in which the last calls' time has passed.
        if (pace_) pace_->Restart(NowNanoseconds());
        inputArrived_ = false;
        for (;;) {
            Pump();
            if (inputArrived_ || EndRequested()) return;
            int32_t remaining = static_cast<int32_t>(deadline - Now());
            if (remaining <= 0) return;
            AwaitEvents(static_cast<int64_t>(remaining) * 1'000'000);
        }
    }

    // A daemon's window may be told to end at any time; our own window takes
    // input while it is shown.
    bool InputMayArrive() const override {
        return window_.Hosted() || ScreenCovered() || X11DialogWindows::DialogShown();
    }
    // Dialogs get windows of their own; a daemon's window shows only the saver.
    bool ShowsDialogs() const override { return !window_.Hosted(); }

    // A wash checks for input thousands of times: the server is asked at
    // most once a millisecond, which no one can tell from every time.
    void Poll() override {
        uint32_t now = Now();
        if (now != lastPump_) {
            lastPump_ = now;
            Pump();
        }
        if (now - lastPresent_ >= kFrameInterval) Present();
        if (pace_) KeepPace();
    }

    void Present() override {
        if (dialogs_) dialogs_->Present(Pixels(), Width());
        bool hosted = window_.Hosted();
        bool wanted = hosted || ScreenCovered();
        // Our own window appears with the covering window's first paint, not
        // with the black that a new window holds until it is painted.
        if (wanted && !window_.Shown() && !hosted && CoverAwaitsPaint()) return;
        if (wanted && !window_.Shown()) Show();
        if (!wanted && window_.Shown()) window_.Hide();
        if (!window_.Shown()) return;
        window_.FollowCursorShape(PointerHidden());
        image_.FinishPut();
        PresentChanges(format_, Pixels(), Width(), image_.Row(0), image_.Stride(), Changes(), [&](const RECT& area) {
            image_.Put(area.left, area.top, area.right - area.left, area.bottom - area.top);
        });
        XFlush(connection_.handle);
        lastPresent_ = Now();
        CheckTarget();
    }

    bool ReadPointer(POINT& point) override {
        ::Window root, child;
        int rootX, rootY, windowX, windowY;
        unsigned int buttons;
        if (!XQueryPointer(connection_.handle, screen_.root, &root, &child, &rootX, &rootY, &windowX, &windowY,
                           &buttons))
            return false;
        point = ClampToScreen(rootX, rootY);
        return true;
    }

    void MovePointer(POINT point) override {
        XWarpPointer(connection_.handle, 0, screen_.root, 0, 0, 0, 0, point.x, point.y);
        XFlush(connection_.handle);
    }

private:
    int64_t NowNanoseconds() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started_)
            .count();
    }

    // Until the X connection or a termination signal has something to
    // read, or the time is up.
    void AwaitEvents(int64_t nanoseconds) {
        XFlush(connection_.handle);
        const int wake = TerminationWakeDescriptor();
        pollfd watched[2] = {{ConnectionNumber(connection_.handle), POLLIN, 0}, {wake, POLLIN, 0}};
        timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                         static_cast<long>(nanoseconds % 1'000'000'000)};
        ppoll(watched, wake >= 0 ? 2 : 1, &timeout, nullptr);
    }

    // Between stretches of drawing: waits until real time has caught up
    // with what the calls cost, showing frames meanwhile. Input or a
    // requested end stops the wait at once, and what was owed is forgiven:
    // the program is about to see it and stop drawing.
    void KeepPace() {
        inputArrived_ = false;
        while (int64_t wait = pace_->WaitAt(NowNanoseconds())) {
            if (Now() - lastPresent_ >= kFrameInterval) Present();
            AwaitEvents(std::min<int64_t>(wait, int64_t{kFrameInterval} * 1'000'000));
            Pump();
            if (inputArrived_ || EndRequested()) {
                pace_->Restart(NowNanoseconds());
                return;
            }
        }
    }

    void ConvertRow(int y) {
        ConvertChanged(format_, Pixels() + static_cast<size_t>(y) * Width(), image_.Row(y), 0, Width());
    }

    // Our window shows while a visible window of the program covers the
    // whole screen, as a screen saver's does.
    bool ScreenCovered() const {
        Session& session = Current();
        for (HWND handle : session.zOrder) {
            const Window* window = session.FindWindow(handle);
            if (window && window->visible && window->rect.left <= 0 && window->rect.top <= 0 &&
                window->rect.right >= Width() && window->rect.bottom >= Height())
                return true;
        }
        return false;
    }

    bool CoverAwaitsPaint() const {
        Session& session = Current();
        for (HWND handle : session.zOrder) {
            const Window* window = session.FindWindow(handle);
            if (window && window->visible && window->needsPaint) return true;
        }
        return false;
    }

    static bool PointerHidden() { return Current().currentCursor == nullptr; }

    void Show() {
        window_.Show(PointerHidden());
        if (window_.Hosted()) return;
        // The whole image once, then only what changes.
        image_.FinishPut();
        for (int y = 0; y < Height(); ++y) ConvertRow(y);
        Changes().Take([](const RECT&) {});
        image_.Put(0, 0, Width(), Height());
    }

    // A daemon's window may go at any moment, also as the daemon ends the
    // saver: that is the daemon's business, and the run ends quietly.
    void CheckTarget() {
        if (!ServerErrors().watchedGone) return;
        if (!window_.Hosted()) X11Fail("the X window 0x%lx that the saver draws in is gone", window_.Target());
        RequestEnd();
    }

    void Pump() {
        while (XPending(connection_.handle)) {
            XEvent event;
            XNextEvent(connection_.handle, &event);
            Handle(event);
        }
        CheckTarget();
    }

    void Handle(XEvent& event) {
        if (dialogs_ && dialogs_->Handle(event, inputArrived_)) return;
        if (TranslateInput(event, inputArrived_)) return;
        switch (event.type) {
            case Expose:
                image_.Put(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == window_.Target()) {
                    if (!window_.Hosted())
                        X11Fail("the X window 0x%lx that the saver draws in was destroyed", window_.Target());
                    RequestEnd();
                }
                break;
            default:
                break;
        }
    }

    Connection connection_;
    X11Screen screen_;
    PixelFormat format_;
    std::chrono::steady_clock::time_point started_;
    X11Window window_;
    X11Image image_;
    std::unique_ptr<X11DialogWindows> dialogs_;
    bool inputArrived_ = false;
    uint32_t lastPresent_ = 0;
    uint32_t lastPump_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeX11Display(const X11Target& target) {
    ::Display* connection = ConnectToServer();
    X11Screen screen = FindScreen(connection, target);
    return std::make_unique<X11Display>(connection, target, screen, FormatOf(screen));
}

}  // namespace platform
