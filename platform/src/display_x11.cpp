// The display on an X server. The framebuffer stays in memory as on the
// headless display; what changed in it, as the drawing calls marked it, is
// shown through the MIT-SHM extension (plain XPutImage where it is missing),
// after every dispatched message and at most every 16 ms during a long
// computation, which keeps the pace of the calls' costs under Wine. X input
// becomes the platform's input messages, the pointer is the real one, and
// the clock is real time.
#include "display.h"

#include <win32_test.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "session.h"
#include "termination.h"
#include "x11_dialog_windows.h"
#include "x11_keys.h"
#include "x11_pixels.h"

// Xlib last: its macros (None, True, Status...) must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace platform {
namespace {

constexpr uint32_t kFrameInterval = 16;  // ms between frames shown during a long computation
constexpr int kCaptureRows = 64;         // rows of the screen read at a time at the start
constexpr int kGrabAttempts = 20;        // 50 ms apart: a second for another program to let go
constexpr int kWheelNotch = 120;         // one notch of the wheel, as wheel messages count it

[[noreturn]] void Fail(const char* format, ...) {
    std::fflush(stdout);
    std::fputs("kestrova: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // No destructors: they would talk to a server or a window that is gone.
    std::_Exit(1);
}

// X errors arrive asynchronously through a handler; the display looks at
// what it recorded after the requests that may fail.
struct ErrorRecord {
    int count = 0;
    unsigned long watched = 0;  // the window drawn into
    bool watchedGone = false;
};
ErrorRecord errors;

int RecordError(::Display*, XErrorEvent* error) {
    ++errors.count;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && errors.watched &&
        error->resourceid == errors.watched)
        errors.watchedGone = true;
    return 0;
}

int ConnectionLost(::Display*) { Fail("lost the connection to the X server"); }

struct Screen {
    ::Window drawable = 0;  // the host window, or the root for our own
    ::Window root = 0;
    int width = 0;
    int height = 0;
    Visual* visual = nullptr;
    int depth = 0;
};

class X11Display final : public Display {
public:
    X11Display(::Display* connection, const X11Target& target, const Screen& screen, const PixelFormat& format)
        : Display(screen.width, screen.height, target.pace),
          connection_(connection),
          host_(target.kind != X11Target::Kind::OwnWindow),
          screen_(screen),
          format_(format),
          started_(std::chrono::steady_clock::now()) {
        if (host_) {
            target_ = screen.drawable;
            XSelectInput(connection_, target_, ExposureMask | StructureNotifyMask);
        } else {
            CreateOwnWindow();
        }
        errors.watched = target_;
        gc_ = XCreateGC(connection_, target_, 0, nullptr);
        XSetGraphicsExposures(connection_, gc_, False);
        CreateImage(target.sharedMemory);
        // The screen as it was: what the screen's device context reads, and
        // what the shown image starts as, so that the first frame puts only
        // what the program changed.
        Capture();
        KeepScreenAsDesktop();
        for (int y = 0; y < Height(); ++y) ConvertRow(y);
        Changes().Take([](const RECT&) {});
        XSync(connection_, False);
        CheckTarget();
        if (!host_)
            dialogs_ = std::make_unique<X11DialogWindows>(connection_, screen_.root, Width(), Height(), screen_.visual,
                                                          screen_.depth, format_);
    }

    ~X11Display() override {
        dialogs_.reset();
        if (shown_ && !host_) Hide();
        if (shm_) {
            XShmDetach(connection_, &shmInfo_);
            XSync(connection_, False);
        }
        if (image_) {
            if (shm_) image_->data = nullptr;
            XDestroyImage(image_);
        }
        if (shm_) shmdt(shmInfo_.shmaddr);
        XFreeGC(connection_, gc_);
        if (!host_) {
            XDestroyWindow(connection_, target_);
            XFreeCursor(connection_, invisibleCursor_);
        }
        XCloseDisplay(connection_);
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
    bool InputMayArrive() const override { return host_ || ScreenCovered() || X11DialogWindows::DialogShown(); }
    // Dialogs get windows of their own; a daemon's window shows only the saver.
    bool ShowsDialogs() const override { return !host_; }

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
        bool wanted = host_ || ScreenCovered();
        // Our own window appears with the covering window's first paint, not
        // with the black that a new window holds until it is painted.
        if (wanted && !shown_ && !host_ && CoverAwaitsPaint()) return;
        if (wanted && !shown_) Show();
        if (!wanted && shown_) Hide();
        if (!shown_) return;
        FollowCursorShape();
        FinishPut();
        PresentChanges(format_, Pixels(), Width(), Row(0), image_->bytes_per_line / 4, Changes(),
                       [&](const RECT& area) {
                           Put(area.left, area.top, area.right - area.left, area.bottom - area.top);
                       });
        XFlush(connection_);
        lastPresent_ = Now();
        CheckTarget();
    }

    bool ReadPointer(POINT& point) override {
        ::Window root, child;
        int rootX, rootY, windowX, windowY;
        unsigned int buttons;
        if (!XQueryPointer(connection_, screen_.root, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
            return false;
        point = ClampToScreen(rootX, rootY);
        return true;
    }

    void MovePointer(POINT point) override {
        XWarpPointer(connection_, 0, screen_.root, 0, 0, 0, 0, point.x, point.y);
        XFlush(connection_);
    }

private:
    int64_t NowNanoseconds() const {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started_)
            .count();
    }

    // Until the X connection or a termination signal has something to
    // read, or the time is up.
    void AwaitEvents(int64_t nanoseconds) {
        XFlush(connection_);
        const int wake = TerminationWakeDescriptor();
        pollfd watched[2] = {{ConnectionNumber(connection_), POLLIN, 0}, {wake, POLLIN, 0}};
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
        ConvertChanged(format_, Pixels() + static_cast<size_t>(y) * Width(), Row(y), 0, Width());
    }
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(image_->data + static_cast<ptrdiff_t>(y) * image_->bytes_per_line);
    }

    void CreateOwnWindow() {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixmap = 0;  // none: mapping shows what lay beneath until the first frame
        attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | FocusChangeMask | ExposureMask |
                                StructureNotifyMask;
        target_ = XCreateWindow(connection_, screen_.root, 0, 0, Width(), Height(), 0, screen_.depth, InputOutput,
                                screen_.visual, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
        XStoreName(connection_, target_, "Kestrova");
        XClassHint hint{const_cast<char*>("kestrova"), const_cast<char*>("Kestrova")};
        XSetClassHint(connection_, target_, &hint);
        Pixmap empty = XCreatePixmap(connection_, target_, 1, 1, 1);
        XColor black{};
        invisibleCursor_ = XCreatePixmapCursor(connection_, empty, empty, &black, &black, 0, 0);
        XFreePixmap(connection_, empty);
    }

    void CreateImage(bool sharedMemory) {
        int major, minor;
        Bool pixmaps;
        if (sharedMemory && XShmQueryVersion(connection_, &major, &minor, &pixmaps)) {
            image_ = XShmCreateImage(connection_, screen_.visual, screen_.depth, ZPixmap, nullptr, &shmInfo_, Width(),
                                     Height());
            if (image_ && image_->bits_per_pixel == 32) {
                shmInfo_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                                        IPC_CREAT | 0600);
                void* address = shmInfo_.shmid >= 0 ? shmat(shmInfo_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
                if (address != reinterpret_cast<void*>(-1)) {
                    shmInfo_.shmaddr = image_->data = static_cast<char*>(address);
                    shmInfo_.readOnly = False;
                    int before = errors.count;
                    XShmAttach(connection_, &shmInfo_);
                    XSync(connection_, False);
                    shm_ = errors.count == before;  // a remote server cannot attach
                    if (!shm_) shmdt(address);
                }
                // Freed once both sides have detached, also if we die.
                if (shmInfo_.shmid >= 0) shmctl(shmInfo_.shmid, IPC_RMID, nullptr);
            }
            if (!shm_ && image_) {
                image_->data = nullptr;
                XDestroyImage(image_);
                image_ = nullptr;
            }
        }
        if (!image_) {
            image_ = XCreateImage(connection_, screen_.visual, screen_.depth, ZPixmap, 0, nullptr, Width(), Height(),
                                  32, 0);
            if (!image_ || image_->bits_per_pixel != 32)
                Fail("the X screen's visual (depth %d) is not supported: 24-bit TrueColor is needed", screen_.depth);
            image_->data = static_cast<char*>(std::calloc(static_cast<size_t>(image_->bytes_per_line), Height()));
        }
    }

    // What the screen (or the host window) shows now, into the framebuffer;
    // black where it cannot be read. A band of rows at a time, so that no
    // second frame is held for it.
    void Capture() {
        ::Window source = host_ ? target_ : screen_.root;
        for (int top = 0; top < Height(); top += kCaptureRows) {
            int rows = std::min(kCaptureRows, Height() - top);
            int before = errors.count;
            XImage* shot = XGetImage(connection_, source, 0, top, Width(), rows, AllPlanes, ZPixmap);
            XSync(connection_, False);
            if (!shot || errors.count != before) {
                if (shot) XDestroyImage(shot);
                return;
            }
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < Width(); ++x)
                    Pixels()[static_cast<size_t>(top + y) * Width() + x] =
                        format_.ToColour(static_cast<uint32_t>(XGetPixel(shot, x, y)));
            XDestroyImage(shot);
        }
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

    void Show() {
        shown_ = true;
        if (host_) return;
        cursorHidden_ = false;
        FollowCursorShape();
        XMapRaised(connection_, target_);
        XSync(connection_, False);
        XSetInputFocus(connection_, target_, RevertToParent, CurrentTime);
        Grab();
        // The whole image once, then only what changes.
        FinishPut();
        for (int y = 0; y < Height(); ++y) ConvertRow(y);
        Changes().Take([](const RECT&) {});
        Put(0, 0, Width(), Height());
    }

    void Hide() {
        shown_ = false;
        if (host_) return;
        XUngrabKeyboard(connection_, CurrentTime);
        XUngrabPointer(connection_, CurrentTime);
        XUnmapWindow(connection_, target_);
        XSync(connection_, False);
    }

    // The grabs keep every key and click with the saver. Another program may
    // hold one for a moment (a menu, a daemon's own lock): try for a second,
    // then run without it.
    void Grab() {
        bool keyboard = false, pointer = false;
        for (int attempt = 0; attempt < kGrabAttempts && !(keyboard && pointer); ++attempt) {
            if (attempt) usleep(50 * 1000);
            if (!keyboard)
                keyboard = XGrabKeyboard(connection_, target_, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                           GrabSuccess;
            if (!pointer)
                pointer = XGrabPointer(connection_, target_, False,
                                       ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                       GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
        }
        if (!keyboard)
            std::fputs("kestrova: another program holds the keyboard grab; running without it\n", stderr);
        if (!pointer) std::fputs("kestrova: another program holds the pointer grab; running without it\n", stderr);
    }

    // The pointer shows as the program's cursor does: not at all once it set none.
    void FollowCursorShape() {
        if (host_) return;
        bool hidden = Current().currentCursor == nullptr;
        if (hidden == cursorHidden_) return;
        cursorHidden_ = hidden;
        XDefineCursor(connection_, target_, hidden ? invisibleCursor_ : 0);
    }

    void Put(int x, int y, int width, int height) {
        if (shm_) {
            XShmPutImage(connection_, target_, gc_, image_, x, y, x, y, width, height, False);
            putPending_ = true;
        } else {
            XPutImage(connection_, target_, gc_, image_, x, y, x, y, width, height);
        }
    }

    // The server reads a shared image after the request: wait for it before
    // the image changes again.
    void FinishPut() {
        if (!putPending_) return;
        XSync(connection_, False);
        putPending_ = false;
    }

    // A daemon's window may go at any moment, also as the daemon ends the
    // saver: that is the daemon's business, and the run ends quietly.
    void CheckTarget() {
        if (!errors.watchedGone) return;
        if (!host_) Fail("the X window 0x%lx that the saver draws in is gone", target_);
        RequestEnd();
    }

    void Pump() {
        while (XPending(connection_)) {
            XEvent event;
            XNextEvent(connection_, &event);
            Handle(event);
        }
        CheckTarget();
    }

    // X input becomes the platform's device input: the input functions of the
    // test API are the platform's one place that turns a key, a button or a
    // move into the messages and key state that Windows would queue for it,
    // to the windows it would queue them for.
    void Handle(XEvent& event) {
        if (dialogs_ && dialogs_->Handle(event, inputArrived_)) return;
        switch (event.type) {
            case KeyPress:
            case KeyRelease: {
                UINT key = VirtualKeyForKeysym(XLookupKeysym(&event.xkey, 0));
                if (event.type == KeyPress) win32test::KeyDown(key);
                else win32test::KeyUp(key);
                inputArrived_ = true;
                break;
            }
            case ButtonPress:
            case ButtonRelease:
                FollowPointer(event.xbutton.x_root, event.xbutton.y_root);
                PressButton(event.xbutton.button, event.type == ButtonPress);
                inputArrived_ = true;
                break;
            case MotionNotify:
                FollowPointer(event.xmotion.x_root, event.xmotion.y_root);
                break;
            case EnterNotify:
                // The window that appeared under the pointer hears of it, as after any move.
                win32test::MoveCursor(event.xcrossing.x_root, event.xcrossing.y_root);
                inputArrived_ = true;
                break;
            case FocusOut:
                if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
                    event.xfocus.detail != NotifyInferior)
                    Deactivate();
                break;
            case Expose:
                Put(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == target_) {
                    if (!host_) Fail("the X window 0x%lx that the saver draws in was destroyed", target_);
                    RequestEnd();
                }
                break;
            default:
                break;
        }
    }

    void FollowPointer(int x, int y) {
        POINT now = ClampToScreen(x, y);
        Session& session = Current();
        if (now.x == session.cursor.x && now.y == session.cursor.y) return;
        win32test::MoveCursor(now.x, now.y);
        inputArrived_ = true;
    }

    void PressButton(unsigned int button, bool down) {
        using win32test::Button;
        switch (button) {
            case Button1: down ? win32test::ButtonDown(Button::Left) : win32test::ButtonUp(Button::Left); break;
            case Button2: down ? win32test::ButtonDown(Button::Middle) : win32test::ButtonUp(Button::Middle); break;
            case Button3: down ? win32test::ButtonDown(Button::Right) : win32test::ButtonUp(Button::Right); break;
            case Button4: if (down) win32test::Wheel(kWheelNotch); break;
            case Button5: if (down) win32test::Wheel(-kWheelNotch); break;
            default: break;
        }
    }

    // Losing the focus to another program: the active window is told, as
    // the platform tells it when the user switches away.
    void Deactivate() {
        HWND active = Current().activeWindow;
        if (!active) return;
        SendMessageA(active, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(active, WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessageA(active, WM_ACTIVATEAPP, FALSE, 0);
        inputArrived_ = true;
    }

    ::Display* connection_;
    bool host_;
    Screen screen_;
    PixelFormat format_;
    std::chrono::steady_clock::time_point started_;
    ::Window target_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shmInfo_{};
    bool shm_ = false;
    bool putPending_ = false;
    bool shown_ = false;
    bool cursorHidden_ = false;
    bool inputArrived_ = false;
    ::Cursor invisibleCursor_ = 0;
    std::unique_ptr<X11DialogWindows> dialogs_;
    uint32_t lastPresent_ = 0;
    uint32_t lastPump_ = 0;
};

}  // namespace

std::unique_ptr<Display> MakeX11Display(const X11Target& target) {
    const char* name = std::getenv("DISPLAY");
    ::Display* connection = XOpenDisplay(nullptr);
    if (!connection) Fail("cannot open the X display \"%s\"", name ? name : "");
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ConnectionLost);

    int number = DefaultScreen(connection);
    Screen screen;
    screen.root = RootWindow(connection, number);
    screen.drawable = screen.root;
    screen.width = DisplayWidth(connection, number);
    screen.height = DisplayHeight(connection, number);
    screen.visual = DefaultVisual(connection, number);
    screen.depth = DefaultDepth(connection, number);
    if (target.kind == X11Target::Kind::HostWindow) {
        XWindowAttributes attributes{};
        int before = errors.count;
        Status found = XGetWindowAttributes(connection, target.window, &attributes);
        XSync(connection, False);
        if (!found || errors.count != before) Fail("there is no X window 0x%lx to run in", target.window);
        screen.drawable = target.window;
        screen.root = attributes.root;
        screen.width = attributes.width;
        screen.height = attributes.height;
        screen.visual = attributes.visual;
        screen.depth = attributes.depth;
    }
    std::optional<PixelFormat> format =
        screen.visual->c_class == TrueColor
            ? PixelFormat::FromMasks(screen.visual->red_mask, screen.visual->green_mask, screen.visual->blue_mask)
            : std::nullopt;
    if (!format || (screen.depth != 24 && screen.depth != 32))
        Fail("the X screen's visual (depth %d) is not supported: 24-bit TrueColor is needed", screen.depth);
    return std::make_unique<X11Display>(connection, target, screen, *format);
}

}  // namespace platform
