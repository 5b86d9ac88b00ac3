/*
 * Opens the X connection, describes the screen or host window to draw on, and derives its pixel
 * layout. Failures that leave nothing to draw on end the process through X11Fail, so callers get
 * usable results without checking. Other protocol errors are only recorded in one shared record,
 * which the handler fills and ServerErrors hands out. ConnectToServer has to come first, since it
 * installs the handlers that FindScreen relies on.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "x11_server.h"

namespace platform {
namespace {

X11Errors errors;

// Returning lets the program go on, where Xlib's default handler would end it. The watched window
// counts as gone only when the error names that very window; while watched is 0, nothing matches.
int RecordError(::Display*, XErrorEvent* error) {
    ++errors.count;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && errors.watched &&
        error->resourceid == errors.watched)
        errors.watchedGone = true;
    return 0;
}

int ConnectionLost(::Display*) { X11Fail("lost the connection to the X server"); }

}  // namespace

void X11Fail(const char* format, ...) {
    // _Exit need not flush stdio buffers, so pending output is written out here.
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

X11Errors& ServerErrors() { return errors; }

::Display* ConnectToServer() {
    const char* name = std::getenv("DISPLAY");
    ::Display* connection = XOpenDisplay(nullptr);
    // DISPLAY may be unset, and a null pointer must not reach %s.
    if (!connection) X11Fail("cannot open the X display \"%s\"", name ? name : "");
    XSetErrorHandler(RecordError);
    XSetIOErrorHandler(ConnectionLost);
    return connection;
}

X11Screen FindScreen(::Display* connection, const X11Target& target) {
    int number = DefaultScreen(connection);
    X11Screen screen;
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
        // Waits until the server has answered everything sent so far, so that any error is counted
        // before the comparison below.
        XSync(connection, False);
        if (!found || errors.count != before) X11Fail("there is no X window 0x%lx to run in", target.window);
        screen.drawable = target.window;
        // The host window may be on a screen other than the default, so its own root replaces the
        // one set above.
        screen.root = attributes.root;
        screen.width = attributes.width;
        screen.height = attributes.height;
        screen.visual = attributes.visual;
        screen.depth = attributes.depth;
    }
    return screen;
}

PixelFormat FormatOf(const X11Screen& screen) {
    std::optional<PixelFormat> format = screen.visual->c_class == TrueColor
                                            ? PixelFormat::FromMasks(screen.visual->red_mask, screen.visual->green_mask,
                                                                     screen.visual->blue_mask)
                                            : std::nullopt;
    // Depth 32 passes too, as long as each channel is 8 bits wide; a visual with 10-bit channels
    // has no format and fails here.
    if (!format || (screen.depth != 24 && screen.depth != 32))
        X11Fail("the X screen's visual (depth %d) is not supported: 24-bit TrueColor is needed", screen.depth);
    return *format;
}

}  // namespace platform
