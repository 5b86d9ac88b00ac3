// The X window that the saver shows in: its own override-redirect window over
// the whole screen, which takes the focus and grabs the keyboard and the
// pointer while shown, or a window that a screen-saver daemon owns, which is
// only drawn into.
//
// Includes Xlib (through x11_server.h): include this header after all others.
#ifndef KESTROVA_PLATFORM_X11_WINDOW_H
#define KESTROVA_PLATFORM_X11_WINDOW_H

#include "x11_server.h"

namespace platform {

class X11Window {
public:
    // A daemon's window (hosted) hears of exposure and destruction; our own
    // window, created unmapped, also of input.
    X11Window(::Display* connection, bool hosted, const X11Screen& screen);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    ::Window Target() const { return target_; }
    bool Hosted() const { return hosted_; }
    bool Shown() const { return shown_; }

    // Maps our own window on top, gives it the focus and takes the grabs,
    // with the pointer shown or hidden; a daemon's window counts as shown.
    void Show(bool pointerHidden);
    void Hide();
    // The pointer shows as the program's cursor does: not at all once it set none.
    void FollowCursorShape(bool pointerHidden);

private:
    void CreateOwn(const X11Screen& screen);
    void Grab();

    ::Display* connection_;
    bool hosted_;
    ::Window target_ = 0;
    bool shown_ = false;
    bool cursorHidden_ = false;
    ::Cursor invisibleCursor_ = 0;
};

}  // namespace platform

#endif
