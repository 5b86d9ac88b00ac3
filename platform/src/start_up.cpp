// The process start-up: reads the arguments, chooses the display, hands the
// program its settings given as options and its argument tail, calls the
// program's WinMain, and ends with its result, or, after a termination
// signal, by that signal.
#include "start_up.h"

#include <windows.h>
#include <win32_test.h>

#include "profile_overrides.h"
#include "resources.h"
#include "session.h"
#include "start_display.h"
#include "termination.h"
#include "windows_directory.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// What the program still holds as the process ends by a signal: it should
// have released everything when its window closed.
void ReportHeld(int signal) {
    const win32test::LiveObjects live = win32test::CountLiveObjects();
    const size_t windows = win32test::TopLevelWindows().size();
    if (live.deviceContexts + live.bitmaps + live.brushes + live.timers + windows == 0) return;
    std::fprintf(stderr,
                 "kestrova: ended by signal %d still holding %zu windows, %zu device contexts, %zu bitmaps, "
                 "%zu brushes and %zu timers\n",
                 signal, windows, live.deviceContexts, live.bitmaps, live.brushes, live.timers);
}

}  // namespace

int StartUp(int argc, char** argv, const ProgramSettings* settings) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<const char*> pointers(argv, argv + argc);
    std::string commandLine = win32test::CommandLineFromArguments(argc, pointers.data());
    StartRequest request = ReadStartArguments(arguments, std::getenv("XSCREENSAVER_WINDOW"),
                                              win32test::ArgumentTail(commandLine.c_str()));
    switch (request.action) {
        case StartRequest::Action::Refuse:
            std::fprintf(stderr, "kestrova: %s\n", request.message.c_str());
            return request.exitCode;
        case StartRequest::Action::ShowUsage: {
            SaverSettingValues defaults{};
            std::string file = "control.ini", section;
            if (settings) {
                defaults = settings->defaults;
                settings->loadNames(file, section);
            }
            std::fputs(UsageText(defaults, ProfilePath(file.c_str())).c_str(), stdout);
            return 0;
        }
        case StartRequest::Action::Run:
            break;
    }
    // The options reach the program where it reads its settings: the profile
    // functions answer for those keys of its section and file.
    if (settings && !request.overrides.empty()) {
        std::string file, section;
        settings->loadNames(file, section);
        for (const SettingOverride& setting : request.overrides)
            if (const char* key = settings->keyOf(setting.setting))
                OverrideProfileInt(file, section, key, setting.value);
    }

    InstallTerminationHandlers();
    StartDisplay(request.target, request.pace);
    std::string tailBuffer = request.tail;  // WinMain may write into its tail
    int result = 0;
    try {
        result = WinMain(ProgramInstance(), nullptr, tailBuffer.data(), SW_SHOWDEFAULT);
    } catch (const win32test::LoopStalled& stalled) {
        // Only a display on which no input can come (headless) stalls: the
        // run ends with one line and a failure.
        std::fprintf(stderr, "kestrova: %s\n", stalled.what());
        std::fflush(stderr);
        return 1;
    }

    // Ended by a signal: the windows have closed and the program has let go
    // of its canvas; the display goes, and the signal ends the process, as
    // the daemon that sent it expects.
    if (int signal = TerminationSignal()) {
        ReportHeld(signal);
        std::fflush(stdout);
        EndSession();
        EndBySignal(signal);
    }
    return result;
}

}  // namespace platform
