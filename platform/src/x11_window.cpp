/*
 * Manages the window drawn into, either one created here or one that belongs to another program.
 * The constructor picks the case, and hosted_ then turns showing, hiding, cursor changes and
 * destruction into little or nothing for a foreign window. For an own window, Show sets the
 * cursor, maps, takes the focus and then grabs input; Hide releases the grabs and unmaps, and the
 * window can be shown again.
 */
#include <cstdio>

#include <unistd.h>

#include "x11_window.h"

#include <X11/Xutil.h>

namespace platform {
namespace {

constexpr int kGrabAttempts = 20;  // 50 ms apart: a second for another program to let go

}  // namespace

// The connection is borrowed: it is never closed here and must outlive this object, whose
// destructor still sends requests on it.
X11Window::X11Window(::Display* connection, bool hosted, const X11Screen& screen)
    : connection_(connection), hosted_(hosted) {
    if (hosted_) {
        target_ = screen.drawable;
        XSelectInput(connection_, target_, ExposureMask | StructureNotifyMask);
    } else {
        CreateOwn(screen);
    }
    // From here on RecordError can tell the loss of this window from other errors.
    ServerErrors().watched = target_;
}

X11Window::~X11Window() {
    if (hosted_) return;
    XDestroyWindow(connection_, target_);
    XFreeCursor(connection_, invisibleCursor_);
}

void X11Window::CreateOwn(const X11Screen& screen) {
    XSetWindowAttributes attributes{};
    // Keeps the window manager from intercepting the mapping or placing and framing the window.
    attributes.override_redirect = True;
    attributes.background_pixmap = 0;  // none: mapping shows what lay beneath until the first frame
    attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
    target_ = XCreateWindow(connection_, screen.root, 0, 0, screen.width, screen.height, 0, screen.depth, InputOutput,
                            screen.visual, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    XStoreName(connection_, target_, "Kestrova");
    XClassHint hint{const_cast<char*>("kestrova"), const_cast<char*>("Kestrova")};
    XSetClassHint(connection_, target_, &hint);
    Pixmap empty = XCreatePixmap(connection_, target_, 1, 1, 1);
    XColor black{};
    invisibleCursor_ = XCreatePixmapCursor(connection_, empty, empty, &black, &black, 0, 0);
    // The cursor does not need its source pixmap once created, so this can go at once.
    XFreePixmap(connection_, empty);
}

void X11Window::Show(bool pointerHidden) {
    shown_ = true;
    if (hosted_) return;
    cursorHidden_ = false;
    FollowCursorShape(pointerHidden);
    // Mapping comes before focus and grabs, because the server refuses both for a window that is
    // not viewable.
    XMapRaised(connection_, target_);
    XSync(connection_, False);
    XSetInputFocus(connection_, target_, RevertToParent, CurrentTime);
    Grab();
}

void X11Window::Hide() {
    shown_ = false;
    if (hosted_) return;
    XUngrabKeyboard(connection_, CurrentTime);
    XUngrabPointer(connection_, CurrentTime);
    XUnmapWindow(connection_, target_);
    XSync(connection_, False);
}

// The grabs keep every key and click with the saver. Another program may
// hold one for a moment (a menu, a daemon's own lock): try for a second,
// then run without it.
void X11Window::Grab() {
    bool keyboard = false, pointer = false;
    for (int attempt = 0; attempt < kGrabAttempts && !(keyboard && pointer); ++attempt) {
        // No wait before the first attempt, so 20 attempts sleep at most 19 times, 950 ms in all.
        if (attempt) usleep(50 * 1000);
        // A grab once obtained is kept, and only the missing one is tried again.
        if (!keyboard)
            keyboard = XGrabKeyboard(connection_, target_, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                       GrabSuccess;
        // The two zeros leave the pointer unconfined and name no grab cursor, so the window's own
        // cursor keeps showing.
        if (!pointer)
            pointer = XGrabPointer(connection_, target_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    }
    if (!keyboard) std::fputs("kestrova: another program holds the keyboard grab; running without it\n", stderr);
    if (!pointer) std::fputs("kestrova: another program holds the pointer grab; running without it\n", stderr);
}

void X11Window::FollowCursorShape(bool pointerHidden) {
    if (hosted_) return;
    if (pointerHidden == cursorHidden_) return;
    cursorHidden_ = pointerHidden;
    // Cursor 0 removes the window's own cursor, and the parent's shows instead.
    XDefineCursor(connection_, target_, pointerHidden ? invisibleCursor_ : 0);
}

}  // namespace platform
