/*
 * Reads the environment, then either leaves the current session as it is or replaces it with one
 * on an X11 display. A bad choice or a missing DISPLAY ends the process here, before StartUp calls
 * WinMain.
 */
#include "start_display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "session.h"

namespace platform {

void StartDisplay(const X11Target& target, const std::string& pace) {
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
    // KESTROVA_PACE counts only when no pace was named. Any name but native gets the Windows
    // costs; ReadStartArguments has already refused other words.
    if (pace.empty()) paced.pace = PaceFromEnvironment();
    else if (pace == "native") paced.pace = std::nullopt;
    else paced.pace = win32test::kWineCallCosts;
    ReplaceSession(MakeX11Display(paced));
}

}  // namespace platform
