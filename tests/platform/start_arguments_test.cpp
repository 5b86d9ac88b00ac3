// The native executable's command line: the Windows tails, the host-mode
// arguments of screen-saver daemons, the settings as options, and bad input
// with its exit code and message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "start_arguments.h"

namespace platform {
namespace {

using Action = StartRequest::Action;
using Kind = X11Target::Kind;
using S = SaverSetting;

// Joins the words with one space and no quoting, so {"/p", "1234"} gives "/p 1234" and an empty
// list gives "". The tests use it for the trace text and for the third argument of
// ReadStartArguments.
std::string Joined(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + argument;
    return text;
}

// Stands in the overrides column of the rows that expect no setting to change, and as filler in
// the refusal and usage rows.
const std::vector<SettingOverride> kNone;

// Each row is one command line with one value of the daemon's window variable, and a single call
// must give the whole outcome. Which columns are compared depends on the expected action, so the
// others hold fillers: a refusal row carries Kind::OwnWindow and 0 without claiming anything about
// the target.
TEST(StartArguments, EveryFormWithItsRunOrItsRefusal) {
    struct Case {
        std::vector<std::string> arguments;
        // Null means the variable is unset, which differs from an empty string. With --root, both
        // the unset and the empty variable lead to the root window, while "0" or "nonsense" is
        // refused.
        const char* daemonWindow;
        Action action;
        // The Windows forms expect their own words back here. Host mode, a settings option or a
        // daemon's window with no arguments at all gives "/s" instead.
        std::string tail;  // Run
        Kind kind;         // Run
        // Ids are read in decimal or hexadecimal: "4194305" and "0x400001" name the same window.
        // An id on the command line beats both --root, on either side of it, and the daemon's
        // variable, so "--window-id 123" with 0x400001 in the variable gives 123.
        unsigned long window;
        // In the order of the command line. A choice between exclusive settings writes every
        // member of its group, so "--start black" gives StartOnDesktop 0 and StartOnBlack 1, and
        // no earlier choice stays switched on beside it. Repeated options are not merged:
        // "--radius 1 --radius 2" leaves both entries, and whoever applies them must keep the
        // order for the last to win.
        std::vector<SettingOverride> overrides;
        // 1 when the window cannot be named, whether the id came from the command line or from the
        // variable; 2 when an option or its value is wrong.
        int exitCode;  // Refuse
        // Compared whole, so a change of wording must be made here too. It repeats the option as
        // typed, with one hyphen or two, and a missing value leaves out the ", not ..." ending
        // that a wrong value gets.
        std::string message;
    } cases[] = {
        // clang-format off
        // Windows tails go to WinMain as they are, also with a daemon's window.
        {{"/s"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0, kNone, 0, ""},
        {{}, nullptr, Action::Run, "", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"/c"}, "0x400001", Action::Run, "/c", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"-s"}, nullptr, Action::Run, "-s", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"/p", "1234"}, nullptr, Action::Run, "/p 1234", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"-x"}, nullptr, Action::Run, "-x", Kind::OwnWindow, 0, kNone, 0, ""},
        // Host mode, with one hyphen or two, in any order.
        {{"-root"}, nullptr, Action::Run, "/s", Kind::HostRoot, 0, kNone, 0, ""},
        {{"--root"}, "", Action::Run, "/s", Kind::HostRoot, 0, kNone, 0, ""},
        {{"--root"}, "0x400001", Action::Run, "/s", Kind::HostWindow, 0x400001, kNone, 0, ""},
        {{}, "4194305", Action::Run, "/s", Kind::HostWindow, 4194305, kNone, 0, ""},
        {{"-window-id", "0x2a00007"}, nullptr, Action::Run, "/s", Kind::HostWindow, 0x2a00007, kNone, 0, ""},
        {{"--window-id", "123"}, "0x400001", Action::Run, "/s", Kind::HostWindow, 123, kNone, 0, ""},
        {{"--root", "--window-id", "0x1e00002"}, nullptr, Action::Run, "/s", Kind::HostWindow, 0x1e00002, kNone, 0, ""},
        {{"--window-id", "0x1e00002", "-root"}, "0x400001", Action::Run, "/s", Kind::HostWindow, 0x1e00002, kNone, 0,
         ""},
        // Settings as options, alone (the saver in its own window or the
        // daemon's) and with host mode on either side.
        {{"--radius", "10"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0, {{S::AverageRadius, 10}}, 0, ""},
        {{"--radius", "4294967295", "--root"}, nullptr, Action::Run, "/s", Kind::HostRoot, 0,
         {{S::AverageRadius, 4294967295u}}, 0, ""},
        {{"--wash-interval", "0"}, "77", Action::Run, "/s", Kind::HostWindow, 77, {{S::WashInterval, 0}}, 0, ""},
        {{"--root", "--wash-interval", "007"}, nullptr, Action::Run, "/s", Kind::HostRoot, 0,
         {{S::WashInterval, 7}}, 0, ""},
        {{"--root", "--start", "black"}, nullptr, Action::Run, "/s", Kind::HostRoot, 0,
         {{S::StartOnDesktop, 0}, {S::StartOnBlack, 1}}, 0, ""},
        {{"--start", "desktop"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::StartOnDesktop, 1}, {S::StartOnBlack, 0}}, 0, ""},
        {{"--density", "thick"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::DensityThick, 1}, {S::DensityNormal, 0}, {S::DensityThin, 0}}, 0, ""},
        {{"--density", "normal"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::DensityThick, 0}, {S::DensityNormal, 1}, {S::DensityThin, 0}}, 0, ""},
        {{"--density", "thin"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::DensityThick, 0}, {S::DensityNormal, 0}, {S::DensityThin, 1}}, 0, ""},
        {{"--spread", "uniform"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::DenseCentre, 0}, {S::UniformSpread, 1}}, 0, ""},
        {{"--spread", "centre"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::DenseCentre, 1}, {S::UniformSpread, 0}}, 0, ""},
        {{"--transparent", "--no-transparent"}, nullptr, Action::Run, "/s", Kind::OwnWindow, 0,
         {{S::TransparentBursts, 1}, {S::TransparentBursts, 0}}, 0, ""},
        {{"--window-id", "9", "--radius", "1", "--radius", "2"}, nullptr, Action::Run, "/s", Kind::HostWindow, 9,
         {{S::AverageRadius, 1}, {S::AverageRadius, 2}}, 0, ""},
        // Usage.
        {{"--help"}, nullptr, Action::ShowUsage, "", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"-h"}, "0x400001", Action::ShowUsage, "", Kind::OwnWindow, 0, kNone, 0, ""},
        {{"--root", "--radius", "5", "--help"}, nullptr, Action::ShowUsage, "", Kind::OwnWindow, 0, kNone, 0, ""},
        // A window that cannot be named: exit code 1, as a missing one.
        {{"-window-id"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "-window-id needs the id of a window"},
        {{"--root", "--window-id"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "--window-id needs the id of a window"},
        {{"--window-id", "0"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "--window-id 0: not a window id"},
        {{"-window-id", "window"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "-window-id window: not a window id"},
        {{"-window-id", "12x"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "-window-id 12x: not a window id"},
        {{"-window-id", "-5"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1,
         "-window-id -5: not a window id"},
        {{}, "nonsense", Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1, "XSCREENSAVER_WINDOW=nonsense: not a window id"},
        {{"--root"}, "0", Action::Refuse, "", Kind::OwnWindow, 0, kNone, 1, "XSCREENSAVER_WINDOW=0: not a window id"},
        // Bad settings: exit code 2, naming the option and what it takes.
        {{"--radius", "-1"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--radius takes a number from 0 to 4294967295, not -1"},
        {{"--root", "--radius", "4294967296"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--radius takes a number from 0 to 4294967295, not 4294967296"},
        {{"--radius", "99999999999"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--radius takes a number from 0 to 4294967295, not 99999999999"},
        {{"--radius", "+5"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--radius takes a number from 0 to 4294967295, not +5"},
        {{"--wash-interval", "0x10"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--wash-interval takes a number from 0 to 4294967295, not 0x10"},
        {{"--wash-interval"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--wash-interval takes a number from 0 to 4294967295"},
        {{"--start", "grey"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--start takes desktop or black, not grey"},
        {{"--density", "Thick"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--density takes thick, normal or thin, not Thick"},
        {{"--spread"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2, "--spread takes centre or uniform"},
        {{"--colour", "red"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "unknown option --colour; kestrova --help lists the options"},
        {{"--root", "-window"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "-window: not an option; kestrova --help lists the options"},
        {{"--root", "/s"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "/s: not an option; kestrova --help lists the options"},
        // The first fault is the one told, even before a --help.
        {{"--radius", "x", "--help"}, nullptr, Action::Refuse, "", Kind::OwnWindow, 0, kNone, 2,
         "--radius takes a number from 0 to 4294967295, not x"},
        // clang-format on
    };
    // The rows are independent: each makes its own request, and nothing is carried from one to the
    // next.
    for (const Case& c : cases) {
        // Names the row in any failure below. A null variable is replaced by "(unset)" because a
        // null pointer must not be appended to a std::string.
        SCOPED_TRACE("arguments \"" + Joined(c.arguments) +
                     "\", XSCREENSAVER_WINDOW=" + (c.daemonWindow ? c.daemonWindow : "(unset)"));
        // The same words go in twice, split and as one string. The Windows rows expect the string
        // back as their tail.
        StartRequest request = ReadStartArguments(c.arguments, c.daemonWindow, Joined(c.arguments));
        // An assertion, because the checks below make sense only for the right action. It leaves
        // the whole test, so the rows after a failing one are not tried. The message is printed to
        // show why a row that should run was refused.
        ASSERT_EQ(request.action, c.action) << request.message;
        // A refused request is judged by its exit code and message alone; its tail, target and
        // overrides are left unchecked.
        if (c.action == Action::Refuse) {
            EXPECT_EQ(request.exitCode, c.exitCode);
            EXPECT_EQ(request.message, c.message);
            continue;
        }
        // For a usage row the action is all that counts: the --root and --radius 5 ahead of --help
        // leave nothing that is checked.
        if (c.action != Action::Run) continue;
        EXPECT_EQ(request.tail, c.tail);
        // The host flag has no column of its own, since it follows from the kind: true for the
        // root window and for a given window, false for the saver's own.
        EXPECT_EQ(request.host, c.kind != Kind::OwnWindow);
        EXPECT_EQ(request.target.kind, c.kind);
        // The other kinds name no window, so the 0 in their rows is a filler and is not compared.
        if (c.kind == Kind::HostWindow) EXPECT_EQ(request.target.window, c.window);
        // Vector equality covers length, order and values, so a missing, extra or swapped override
        // fails the row.
        EXPECT_EQ(request.overrides, c.overrides);
    }
}

// The pace of drawing is an option of the run, with the others; without
// it the environment decides.
TEST(StartArguments, PaceIsWindowsOrNative) {
    // The message column also picks the outcome: a row with an empty message must run, one with a
    // text must be refused with exit code 2.
    struct Case {
        std::vector<std::string> arguments;
        // Empty when the option is absent. Unlike the setting overrides, a repeated --pace keeps
        // just one value: windows followed by native gives "native".
        std::string pace;     // Run
        std::string message;  // Refuse, exit code 2
    } cases[] = {
        {{"--radius", "5"}, "", ""},
        {{"--pace", "native"}, "native", ""},
        {{"--root", "--pace", "windows"}, "windows", ""},
        {{"--pace", "windows", "--pace", "native"}, "native", ""},
        {{"--pace"}, "", "--pace takes windows or native"},
        {{"--pace", "fast"}, "", "--pace takes windows or native, not fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments));
        // The daemon's variable is unset in every row, so only the arguments can decide the
        // outcome.
        StartRequest request = ReadStartArguments(c.arguments, nullptr, Joined(c.arguments));
        if (c.message.empty()) {
            // The pace is compared only once the request is known to run; the message tells why if
            // it was refused.
            ASSERT_EQ(request.action, Action::Run) << request.message;
            EXPECT_EQ(request.pace, c.pace);
        } else {
            ASSERT_EQ(request.action, Action::Refuse);
            EXPECT_EQ(request.exitCode, 2);
            EXPECT_EQ(request.message, c.message);
        }
    }
}

// Looks for fragments rather than comparing the whole text, so layout and order may change freely
// while the options, their defaults, the environment variables and the settings path must stay.
TEST(StartArguments, UsageNamesTheOptionsDefaultsAndSettingsFile) {
    // Radius and wash interval come first, then one flag per choice: desktop, black; thick,
    // normal, thin; centre, uniform; transparent. So 1, 0 gives "(default desktop)" and 0, 1, 0
    // gives "(default normal)".
    SaverSettingValues defaults{100, 50, 1, 0, 0, 1, 0, 1, 0, 1};
    std::string usage = UsageText(defaults, "/home/someone/.config/kestrova/control.ini");
    // The radius range and its default are one fragment, so they must stand together. The settings
    // path ends with its line break, so nothing may follow it on that line.
    const char* const parts[] = {"--root",
                                 "-root",
                                 "--window-id ID",
                                 "-window-id ID",
                                 "--radius N",
                                 "0 to 4294967295 (default 100)",
                                 "--wash-interval N",
                                 "(default 50)",
                                 "--start desktop|black",
                                 "(default desktop)",
                                 "--density thick|normal|thin",
                                 "(default normal)",
                                 "--spread centre|uniform",
                                 "(default centre)",
                                 "--transparent, --no-transparent",
                                 "(default --transparent)",
                                 "--pace windows|native",
                                 "--help",
                                 "/s",
                                 "/c",
                                 "KESTROVA_DISPLAY",
                                 "KESTROVA_PACE",
                                 "KESTROVA_WINDIR",
                                 "XSCREENSAVER_WINDOW",
                                 "Settings: /home/someone/.config/kestrova/control.ini\n"};
    // Expectations, not assertions, so one run reports every missing fragment, each with the full
    // text.
    for (const char* expected : parts)
        EXPECT_NE(usage.find(expected), std::string::npos) << expected << " in\n" << usage;

    // The defaults shown are those given.
    SaverSettingValues other{7, 8, 0, 1, 0, 0, 1, 0, 1, 0};
    // Every value differs from the first set, so a default written into the text as a constant
    // would fail in one of the two calls.
    std::string changed = UsageText(other, "control.ini");
    for (const char* expected : {"(default 7)", "(default 8)", "(default black)", "(default thin)", "(default uniform)",
                                 "(default --no-transparent)"})
        EXPECT_NE(changed.find(expected), std::string::npos) << expected << " in\n" << changed;
}

}  // namespace
}  // namespace platform
