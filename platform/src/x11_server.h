// The X server that the X11 display talks to: the connection, the screen it
// shows on, the errors the server reports, and the end of the process when
// the server cannot serve it.
//
// Includes Xlib, whose macros (None, True, Status...) must not reach the
// headers of the platform: include this header after all others.
#ifndef KESTROVA_PLATFORM_X11_SERVER_H
#define KESTROVA_PLATFORM_X11_SERVER_H

#include "display.h"
#include "x11_pixels.h"

#include <X11/Xlib.h>

namespace platform {

// Writes one line to standard error and ends the process at once.
[[noreturn]] void X11Fail(const char* format, ...);

// X errors arrive asynchronously through a handler; the display looks at
// what it recorded after the requests that may fail.
struct X11Errors {
    int count = 0;
    unsigned long watched = 0;  // the window drawn into
    bool watchedGone = false;
};
X11Errors& ServerErrors();

struct X11Screen {
    ::Window drawable = 0;  // the host window, or the root for our own
    ::Window root = 0;
    int width = 0;
    int height = 0;
    Visual* visual = nullptr;
    int depth = 0;
};

// The server that DISPLAY names, with the error handlers installed.
::Display* ConnectToServer();
// What the target shows on: the host window, or the default screen.
X11Screen FindScreen(::Display* connection, const X11Target& target);
// How a 24-bit TrueColor visual holds a pixel; fails for any other.
PixelFormat FormatOf(const X11Screen& screen);

}  // namespace platform

#endif
