// The process start-up: main chooses the display, derives the argument tail
// from its arguments, calls the program's WinMain, and exits with its result.
// Started by a screen-saver daemon in host mode, the tail is the saver's, /s.
#include <windows.h>
#include <win32_test.h>

#include "resources.h"
#include "start_display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    platform::HostRequest host = platform::ReadHostRequest(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    if (!host.error.empty()) {
        std::fprintf(stderr, "kestrova: %s\n", host.error.c_str());
        return 1;
    }
    platform::StartDisplay(host.target);

    std::vector<const char*> pointers(argv, argv + argc);
    std::string commandLine = win32test::CommandLineFromArguments(argc, pointers.data());
    std::string tailBuffer = host.host ? "/s" : win32test::ArgumentTail(commandLine.c_str());  // WinMain may write into its tail
    try {
        return WinMain(platform::ProgramInstance(), nullptr, tailBuffer.data(), SW_SHOWDEFAULT);
    } catch (const win32test::LoopStalled& stalled) {
        // Only a display on which no input can come (headless) stalls.
        std::fprintf(stderr, "kestrova: %s\n", stalled.what());
        std::fflush(stderr);
        std::abort();
    }
}
