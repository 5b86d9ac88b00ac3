#include "start_display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "session.h"

namespace platform {
namespace {

bool ReadWindowId(const std::string& text, unsigned long& window) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value == 0) return false;
    window = value;
    return true;
}

}  // namespace

HostRequest ReadHostRequest(const std::vector<std::string>& arguments, const char* daemonWindow) {
    HostRequest request;
    bool root = !arguments.empty() && arguments[0] == "-root";
    bool windowId = !arguments.empty() && arguments[0] == "-window-id";
    bool daemon = daemonWindow && *daemonWindow;
    if (!root && !windowId && !(arguments.empty() && daemon)) return request;
    request.host = true;
    if (windowId) {
        if (arguments.size() < 2) {
            request.error = "-window-id needs the id of a window";
        } else if (!ReadWindowId(arguments[1], request.target.window)) {
            request.error = "-window-id " + arguments[1] + ": not a window id";
        }
        request.target.kind = X11Target::Kind::HostWindow;
    } else if (daemon) {
        if (!ReadWindowId(daemonWindow, request.target.window))
            request.error = std::string("XSCREENSAVER_WINDOW=") + daemonWindow + ": not a window id";
        request.target.kind = X11Target::Kind::HostWindow;
    } else {
        request.target.kind = X11Target::Kind::HostRoot;
    }
    return request;
}

void StartDisplay(const X11Target& target) {
    const char* choice = std::getenv("KESTROVA_DISPLAY");
    if (choice && std::strcmp(choice, "headless") == 0) return;  // the default session's display
    if (choice && *choice && std::strcmp(choice, "x11") != 0) {
        std::fprintf(stderr, "kestrova: KESTROVA_DISPLAY=%s: the displays are headless and x11\n", choice);
        std::exit(1);
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr,
                     "kestrova: no display to run on: DISPLAY is not set (KESTROVA_DISPLAY=headless runs on the "
                     "headless display)\n");
        std::exit(1);
    }
    X11Target paced = target;
    paced.pace = PaceFromEnvironment();
    ReplaceSession(MakeX11Display(paced));
}

}  // namespace platform
