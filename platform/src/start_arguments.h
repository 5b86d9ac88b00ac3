// The native executable's command line. Besides the Windows tails (/s, /c,
// anything else the dialog), it takes what screen-saver daemons give the
// programs they run: --root or --window-id ID (host mode, also with one
// hyphen), the saver's settings as options for one run, the pace of its
// drawing (--pace), and --help.
#ifndef KESTROVA_PLATFORM_START_ARGUMENTS_H
#define KESTROVA_PLATFORM_START_ARGUMENTS_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display.h"

namespace platform {

// The saver's ten stored settings, which the options override.
enum class SaverSetting {
    AverageRadius,
    WashInterval,
    StartOnDesktop,
    StartOnBlack,
    DensityThick,
    DensityNormal,
    DensityThin,
    DenseCentre,
    UniformSpread,
    TransparentBursts,
};
constexpr int kSaverSettingCount = 10;
using SaverSettingValues = std::array<uint32_t, kSaverSettingCount>;

struct SettingOverride {
    SaverSetting setting;
    uint32_t value;
    bool operator==(const SettingOverride& other) const { return setting == other.setting && value == other.value; }
};

struct StartRequest {
    enum class Action {
        Run,        // WinMain with tail
        ShowUsage,  // the usage on standard output, exit code 0
        Refuse,     // message on standard error, exitCode
    } action = Action::Run;
    std::string tail;
    bool host = false;
    X11Target target;
    std::vector<SettingOverride> overrides;  // in the order given; a later one wins
    std::string pace;                        // --pace: windows or native; empty leaves it to KESTROVA_PACE
    int exitCode = 0;
    std::string message;
};

// Options are read when the first argument is one: --anything, -root,
// -window-id or -h. Then every argument must be one, and the run is the
// saver's: in the window that --window-id names, else in the daemon's
// (daemonWindow, XSCREENSAVER_WINDOW), else with --root in the root window,
// else in a window of its own. Otherwise the arguments are a Windows tail,
// windowsTail, read by WinMain; with no argument at all and a daemon's
// window, the saver runs in that window. A window id is decimal or
// 0x-prefixed hexadecimal, and not 0.
StartRequest ReadStartArguments(const std::vector<std::string>& arguments, const char* daemonWindow,
                                const std::string& windowsTail);

// What --help prints: the switches, host mode, the options with the
// settings' defaults, the environment and the settings file's full path.
std::string UsageText(const SaverSettingValues& defaults, const std::string& settingsFile);

}  // namespace platform

#endif
