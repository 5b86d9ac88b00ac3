// How the native start-up chooses its display.
#ifndef KESTROVA_PLATFORM_START_DISPLAY_H
#define KESTROVA_PLATFORM_START_DISPLAY_H

#include <string>

#include "display.h"

namespace platform {

// Installs the display the executable runs on: the headless one when
// KESTROVA_DISPLAY=headless, else the X server that DISPLAY names, in the
// target window, drawing at the pace named (windows or native), or with
// none named the pace that KESTROVA_PACE asks for (PaceFromEnvironment).
// With no DISPLAY and no choice made, there is nothing to show a saver on
// and no input to end it: the process ends with a message and exit code 1.
void StartDisplay(const X11Target& target, const std::string& pace = "");

}  // namespace platform

#endif
