// How the native start-up chooses its display, and the arguments with which
// Linux screen-saver daemons start a saver in a window of theirs.
#ifndef KESTROVA_PLATFORM_START_DISPLAY_H
#define KESTROVA_PLATFORM_START_DISPLAY_H

#include <string>
#include <vector>

#include "display.h"

namespace platform {

// Host mode: the first argument -root or -window-id ID, or no argument at all
// with XSCREENSAVER_WINDOW set. The window is -window-id's, else the
// daemon's XSCREENSAVER_WINDOW, else the root window. An ID is decimal or
// 0x-prefixed hexadecimal, as daemons write it.
struct HostRequest {
    bool host = false;
    X11Target target;
    std::string error;  // set for a malformed request
};
HostRequest ReadHostRequest(const std::vector<std::string>& arguments, const char* daemonWindow);

// Installs the display the executable runs on: the headless one when
// KESTROVA_DISPLAY=headless, else the X server that DISPLAY names, in the
// target window, drawing at the pace that KESTROVA_PACE asks for (see
// PaceFromEnvironment). With no DISPLAY and no choice made, there is nothing to
// show a saver on and no input to end it: the process ends with a message
// and exit code 1.
void StartDisplay(const X11Target& target);

}  // namespace platform

#endif
