/*
 * Mirrors the session's dialogs as X windows and carries their input back. Present drives the
 * output: it closes windows whose dialog is gone or hidden, opens new ones, copies changed pixels
 * from the framebuffer and then moves the keyboard focus. Handle turns the events of these windows
 * into device input or a posted WM_CLOSE. The two meet in the Shown records: Open creates one
 * unmapped, MapNotify in Handle marks it mapped, and only then do Put and FollowFocus act on its X
 * window. A close request removes nothing here until a later Present finds the dialog gone.
 */
#include "x11_dialog_windows.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device_input.h"
#include "session.h"
#include "text_encoding.h"

// Xlib last: its macros (None, True, Status...) must not reach the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x11_input.h"

namespace platform {

// Held by unique_ptr in shown_, so a pointer to one stays good while the vector grows, until Close
// erases it. rect is copied once, in Open, and the window, image and presented all take their size
// from it.
struct X11DialogWindows::Shown {
    HWND dialog = nullptr;
    ::Window window = 0;
    RECT rect{};  // the dialog's part of the framebuffer
    XImage* image = nullptr;
    std::vector<uint32_t> presented;  // the colours last put, row by row
    bool mapped = false;
    bool focusWanted = true;
};

namespace {

// "#32770" is the class name Windows gives dialog boxes, message boxes among them. A window with a
// parent is part of another and gets no X window.
bool IsDialogWindow(const Window& window) {
    return !window.parent && window.visible && window.windowClass.name == "#32770";
}

Atom Intern(::Display* connection, const char* name) { return XInternAtom(connection, name, False); }

}  // namespace

X11DialogWindows::X11DialogWindows(XConnection* connection, unsigned long root, int screenWidth, int screenHeight,
                                   void* visual, int depth, const PixelFormat& format)
    : connection_(connection),
      root_(root),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      visual_(visual),
      depth_(depth),
      format_(format) {}

// The connection must still be open here, since Close sends requests on it. Close takes the record
// out of shown_, which ends the loop.
X11DialogWindows::~X11DialogWindows() {
    while (!shown_.empty()) Close(*shown_.back());
}

bool X11DialogWindows::DialogShown() {
    bool shown = false;
    Current().windows.ForEach([&](uintptr_t, const Window& window) { shown |= IsDialogWindow(window); });
    return shown;
}

X11DialogWindows::Shown* X11DialogWindows::Find(unsigned long window) {
    for (auto& shown : shown_)
        if (shown->window == window) return shown.get();
    return nullptr;
}

// A dialog's window: of its size, centred on the screen (a message box over
// the window of its owner), titled with its caption in UTF-8, neither
// resizable nor with more than the window manager's close request.
void X11DialogWindows::Open(HWND dialog) {
    ::Display* connection = connection_;
    Window* window = WindowFor(dialog);
    auto shown = std::make_unique<Shown>();
    shown->dialog = dialog;
    shown->rect = window->rect;
    const int width = std::max<int>(1, window->rect.right - window->rect.left);
    const int height = std::max<int>(1, window->rect.bottom - window->rect.top);
    // On a 640x480 screen a 200x100 dialog goes to (220, 190).
    int x = (screenWidth_ - width) / 2, y = (screenHeight_ - height) / 2;
    ::Window transientFor = 0;
    for (auto& other : shown_) {
        if (other->dialog != window->owner) continue;
        XWindowAttributes attributes{};
        ::Window child = 0;
        int ownerX = 0, ownerY = 0;
        if (XGetWindowAttributes(connection, other->window, &attributes))
            XTranslateCoordinates(connection, other->window, root_, 0, 0, &ownerX, &ownerY, &child);
        // Keeps the distance the two have in the session, wherever the owner's X window has been
        // moved: an owner with left 100 now at X 300 puts a box with left 130 at 330.
        x = ownerX + static_cast<int>(window->rect.left - other->rect.left);
        y = ownerY + static_cast<int>(window->rect.top - other->rect.top);
        transientFor = other->window;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = format_.FromColour(RGB(192, 192, 192));
    // StructureNotifyMask brings the MapNotify and UnmapNotify on which mapped depends; without it
    // nothing would be put.
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask;
    shown->window = XCreateWindow(connection, root_, x, y, width, height, 0, depth_, InputOutput,
                                  static_cast<Visual*>(visual_), CWBackPixel | CWEventMask, &attributes);

    std::string title = Cp932ToUtf8(window->text);
    XStoreName(connection, shown->window, title.c_str());  // the ASCII part for old window managers
    XChangeProperty(connection, shown->window, Intern(connection, "_NET_WM_NAME"), Intern(connection, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XClassHint hint{const_cast<char*>("kestrova"), const_cast<char*>("Kestrova")};
    XSetClassHint(connection, shown->window, &hint);
    // Without this protocol a window manager may close the window by cutting the whole X
    // connection.
    Atom deleteWindow = Intern(connection, "WM_DELETE_WINDOW");
    XSetWMProtocols(connection, shown->window, &deleteWindow, 1);
    Atom dialogType = Intern(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(connection, shown->window, Intern(connection, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
    if (transientFor) XSetTransientForHint(connection, shown->window, transientFor);
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | USPosition | PMinSize | PMaxSize;
    size->x = x, size->y = y;
    // Equal least and greatest sizes tell the window manager that the window is not to be resized,
    // so the image keeps fitting it.
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XSetWMNormalHints(connection, shown->window, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(connection, shown->window, hints);
    XFree(hints);

    shown->image = XCreateImage(connection, static_cast<Visual*>(visual_), depth_, ZPixmap, 0, nullptr, width, height,
                                32, 0);
    // XCreateImage got no data, so the pixels are allocated here, once it has worked out
    // bytes_per_line. They come from calloc because XDestroyImage releases them with free.
    shown->image->data = static_cast<char*>(std::calloc(static_cast<size_t>(shown->image->bytes_per_line), height));
    shown->presented.assign(static_cast<size_t>(width) * height, 0xFFFFFFFF);
    XMapRaised(connection, shown->window);
    XFlush(connection);
    shown_.push_back(std::move(shown));
}

void X11DialogWindows::Close(Shown& shown) {
    if (focused_ == shown.dialog) focused_ = nullptr;
    XDestroyWindow(connection_, shown.window);
    XDestroyImage(shown.image);  // frees the data too
    XFlush(connection_);
    // The record dies here, and the reference to it with it, so this must come last.
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(), [&](const auto& s) { return s.get() == &shown; }),
                 shown_.end());
}

void X11DialogWindows::Put(Shown& shown, const uint32_t* framebuffer, int stride, bool whole) {
    const int width = shown.image->width, height = shown.image->height;
    bool changed = whole;
    for (int y = 0; y < height; ++y) {
        const int screenY = static_cast<int>(shown.rect.top) + y;
        for (int x = 0; x < width; ++x) {
            const int screenX = static_cast<int>(shown.rect.left) + x;
            // Parts of the dialog beyond the screen's edges are not read but shown as 0. With
            // stride 640 and rect at (100, 50), pixel (2, 1) is framebuffer[51 * 640 + 102].
            uint32_t colour = screenX >= 0 && screenX < stride && screenY >= 0 && screenY < screenHeight_
                                  ? framebuffer[static_cast<size_t>(screenY) * stride + screenX]
                                  : 0;
            uint32_t& presented = shown.presented[static_cast<size_t>(y) * width + x];
            if (presented == colour) continue;
            presented = colour;
            changed = true;
            reinterpret_cast<uint32_t*>(shown.image->data +
                                        static_cast<ptrdiff_t>(y) *
                                            shown.image->bytes_per_line)[x] = format_.FromColour(colour);
        }
    }
    // An unmapped window still gets its image brought up to date; MapNotify resets presented, so
    // the next Put sends it.
    if (!changed || !shown.mapped) return;
    GC gc = DefaultGC(connection_, DefaultScreen(connection_));
    XPutImage(connection_, shown.window, gc, shown.image, 0, 0, 0, 0, width, height);
}

// The keyboard goes to the X window of the session's active dialog, once it
// is on the screen: without a window manager nothing else would give it.
void X11DialogWindows::FollowFocus() {
    HWND active = Current().activeWindow;
    if (active == focused_) return;
    for (auto& shown : shown_) {
        // A dialog not mapped yet leaves focused_ as it is, so the next Present tries again; X
        // answers a focus request for an unviewable window with BadMatch.
        if (shown->dialog != active || !shown->mapped) continue;
        XSetInputFocus(connection_, shown->window, RevertToParent, CurrentTime);
        focused_ = active;
    }
}

void X11DialogWindows::Present(const uint32_t* framebuffer, int stride) {
    Session& session = Current();
    // Windows that are gone or hidden close; new ones open, owners first.
    for (size_t i = shown_.size(); i-- > 0;) {
        Window* window = WindowFor(shown_[i]->dialog);
        // Close erases from shown_, so walking from the end keeps the indexes still to come right.
        if (!window || !IsDialogWindow(*window)) Close(*shown_[i]);
    }
    std::vector<HWND> opening;
    // Open looks for the owner in shown_, so a box opened before its owner would be centred on the
    // screen and not transient.
    for (auto it = session.zOrder.rbegin(); it != session.zOrder.rend(); ++it) {
        Window* window = WindowFor(*it);
        if (window && IsDialogWindow(*window) &&
            !std::any_of(shown_.begin(), shown_.end(), [&](const auto& s) { return s->dialog == *it; }))
            opening.push_back(*it);
    }
    for (HWND dialog : opening) Open(dialog);
    for (auto& shown : shown_) Put(*shown, framebuffer, stride, false);
    FollowFocus();
    XFlush(connection_);
}

bool X11DialogWindows::Handle(XEvent& event, bool& input) {
    Shown* shown = Find(event.xany.window);
    if (!shown) return false;
    Window* dialog = WindowFor(shown->dialog);
    // Event positions are relative to the X window, while the session counts from the screen: (10,
    // 20) in a dialog at (100, 50) is (110, 70), wherever the X window stands. The dialog may be
    // gone while its X window lives on until the next Present; the move is then dropped.
    auto follow = [&](int x, int y) {
        if (dialog) FollowPointer(dialog->rect.left + x, dialog->rect.top + y, input);
    };
    switch (event.type) {
        case MapNotify:
            shown->mapped = true;
            // Forgets what was put, so that the next Put finds the pixels changed and sends the
            // image even if the dialog stood still.
            std::fill(shown->presented.begin(), shown->presented.end(), 0xFFFFFFFF);
            focused_ = nullptr;  // given again now that the window can take it
            break;
        case UnmapNotify:
            shown->mapped = false;
            break;
        case Expose:
            if (shown->mapped)
                XPutImage(connection_, shown->window, DefaultGC(connection_, DefaultScreen(connection_)), shown->image,
                          event.xexpose.x, event.xexpose.y, event.xexpose.x, event.xexpose.y, event.xexpose.width,
                          event.xexpose.height);
            break;
        case KeyPress:
        case KeyRelease: {
            TranslateKey(event.xkey);
            input = true;
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            // The pointer moves first, so that the click lands where it was made.
            follow(event.xbutton.x, event.xbutton.y);
            if (event.xbutton.button == Button1) {
                if (event.type == ButtonPress) device::ButtonDown(device::Button::Left);
                else device::ButtonUp(device::Button::Left);
                input = true;
            }
            break;
        case MotionNotify:
            follow(event.xmotion.x, event.xmotion.y);
            break;
        case ClientMessage:
            // The window manager's close request: as Esc, through WM_CLOSE.
            if (static_cast<Atom>(event.xclient.data.l[0]) == Intern(connection_, "WM_DELETE_WINDOW")) {
                PostMessageA(shown->dialog, WM_CLOSE, 0, 0);
                input = true;
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace platform
