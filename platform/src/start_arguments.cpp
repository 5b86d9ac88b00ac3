/*
 * Turns the command line into a StartRequest: run the saver, show the usage, or refuse with a
 * message and an exit code. The first argument, or the daemon's window when there is none, decides
 * between passing a Windows tail on and reading options. Settings options are looked up in one
 * table and become overrides, while window, pace and help are handled before that lookup. The host
 * window is settled after the loop, so --root may stand before or after --window-id. The caller
 * does the printing and running.
 */
#include "start_arguments.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr int kUsageError = 2;
constexpr int kWindowError = 1;  // a window that cannot be drawn in, as when it is missing
constexpr const char* kSeeHelp = "; kestrova --help lists the options";

// Digits only, as the settings are stored: no sign, no blanks.
bool ReadUnsigned(const std::string& text, uint32_t& value) {
    // Ten characters are enough for 4294967295, and the loop can then reach at most 9999999999,
    // which fits in 64 bits. Leading zeros count towards the ten, so eleven zeros are refused.
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    // 4294967296 also has ten digits and passes the length check; without this test the cast would
    // wrap it to 0.
    if (number > 0xFFFFFFFFu) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Base 0 lets strtoul pick the base from the prefix, so 0x1f and 31 name the same window. The
// result is written only on success.
bool ReadWindowId(const std::string& text, unsigned long& window) {
    // strtoul accepts a sign and would turn -1 into the largest unsigned long without an error, so
    // the first character is checked beforehand.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    // strtoul leaves errno alone on success, so an error left by an earlier call would be taken
    // for an overflow.
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // For 12ab, end stops on the a; for a text with no digits it stays at the start. Refusing 0
    // lets ReadStartArguments use 0 to mean that no window was given.
    if (errno != 0 || *end != '\0' || value == 0) return false;
    window = value;
    return true;
}

// One word that an option accepts, with the settings it writes. A choice lists its whole group,
// zeros too, so that a stored 1 does not remain beside the new one: thin writes thick 0, normal 0
// and thin 1.
struct Choice {
    const char* word;
    std::vector<SettingOverride> settings;
};

struct Option {
    const char* name;
    enum class Kind { Number, Choice, Flag } kind;
    // The other kinds give {} here, which is AverageRadius, the enumerator of value 0; it is read
    // only when the kind is Number.
    SaverSetting number;          // Number
    std::vector<Choice> choices;  // Choice; a Flag's one choice
    const char* allowed;          // Choice
};

using S = SaverSetting;

// Built on the first call and kept until the process ends, so ReadStartArguments can hold pointers
// to its rows.
const std::vector<Option>& SettingOptions() {
    static const std::vector<Option> options = {
        {"--radius", Option::Kind::Number, S::AverageRadius, {}, nullptr},
        {"--wash-interval", Option::Kind::Number, S::WashInterval, {}, nullptr},
        {"--start",
         Option::Kind::Choice,
         {},
         {{"desktop", {{S::StartOnDesktop, 1}, {S::StartOnBlack, 0}}},
          {"black", {{S::StartOnDesktop, 0}, {S::StartOnBlack, 1}}}},
         "desktop or black"},
        {"--density",
         Option::Kind::Choice,
         {},
         {{"thick", {{S::DensityThick, 1}, {S::DensityNormal, 0}, {S::DensityThin, 0}}},
          {"normal", {{S::DensityThick, 0}, {S::DensityNormal, 1}, {S::DensityThin, 0}}},
          {"thin", {{S::DensityThick, 0}, {S::DensityNormal, 0}, {S::DensityThin, 1}}}},
         "thick, normal or thin"},
        {"--spread",
         Option::Kind::Choice,
         {},
         {{"centre", {{S::DenseCentre, 1}, {S::UniformSpread, 0}}},
          {"uniform", {{S::DenseCentre, 0}, {S::UniformSpread, 1}}}},
         "centre or uniform"},
        {"--transparent", Option::Kind::Flag, {}, {{"", {{S::TransparentBursts, 1}}}}, nullptr},
        {"--no-transparent", Option::Kind::Flag, {}, {{"", {{S::TransparentBursts, 0}}}}, nullptr},
    };
    return options;
}

// Anything that begins with two hyphens counts, known or not, so --foo is later refused instead of
// becoming a Windows tail. The single-hyphen forms must match whole, which leaves -s and -c to the
// Windows switches.
bool IsOption(const std::string& argument) {
    return argument.rfind("--", 0) == 0 || argument == "-root" || argument == "-window-id" || argument == "-h";
}

StartRequest Refusal(int exitCode, std::string message) {
    StartRequest request;
    request.action = StartRequest::Action::Refuse;
    request.exitCode = exitCode;
    request.message = std::move(message);
    return request;
}

}  // namespace

StartRequest ReadStartArguments(const std::vector<std::string>& arguments, const char* daemonWindow,
                                const std::string& windowsTail) {
    // A variable that is set but empty counts as unset.
    const bool daemon = daemonWindow && *daemonWindow;
    StartRequest request;
    if (arguments.empty() || !IsOption(arguments[0])) {
        request.tail = windowsTail;
        // Only an empty command line with a daemon's window goes on from here: it skips the loop
        // and reaches the daemon branch below with the tail /s.
        if (!arguments.empty() || !daemon) return request;
    }
    request.tail = "/s";

    bool root = false;
    unsigned long window = 0;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // Ends the reading at once: what follows is not checked, but an error before it has
        // already been refused. Right after an option that takes a value, --help is read as that
        // value.
        if (argument == "-h" || argument == "--help") {
            request.action = StartRequest::Action::ShowUsage;
            return request;
        }
        if (argument == "-root" || argument == "--root") {
            root = true;
            continue;
        }
        if (argument == "-window-id" || argument == "--window-id") {
            if (!hasValue) return Refusal(kWindowError, argument + " needs the id of a window");
            // The index moves onto the value here, so the refusal below quotes the value and the
            // loop's own step goes on to the next option.
            if (!ReadWindowId(arguments[++i], window))
                return Refusal(kWindowError, argument + " " + arguments[i] + ": not a window id");
            continue;
        }
        if (argument == "--pace") {
            const std::string allowed = argument + " takes windows or native";
            if (!hasValue) return Refusal(kUsageError, allowed);
            request.pace = arguments[++i];
            if (request.pace != "windows" && request.pace != "native")
                return Refusal(kUsageError, allowed + ", not " + request.pace);
            continue;
        }
        const Option* option = nullptr;
        for (const Option& candidate : SettingOptions())
            if (argument == candidate.name) option = &candidate;
        if (!option) {
            // After --root, the argument --foo gets the first message and /s the second.
            if (IsOption(argument)) return Refusal(kUsageError, "unknown option " + argument + kSeeHelp);
            return Refusal(kUsageError, argument + ": not an option" + kSeeHelp);
        }
        switch (option->kind) {
            case Option::Kind::Number: {
                const std::string allowed = argument + " takes a number from 0 to 4294967295";
                uint32_t value = 0;
                if (!hasValue) return Refusal(kUsageError, allowed);
                if (!ReadUnsigned(arguments[++i], value))
                    return Refusal(kUsageError, allowed + ", not " + arguments[i]);
                request.overrides.push_back({option->number, value});
                break;
            }
            case Option::Kind::Choice: {
                const std::string allowed = argument + " takes " + option->allowed;
                if (!hasValue) return Refusal(kUsageError, allowed);
                const std::string& word = arguments[++i];
                const Choice* chosen = nullptr;
                for (const Choice& choice : option->choices)
                    if (word == choice.word) chosen = &choice;
                if (!chosen) return Refusal(kUsageError, allowed + ", not " + word);
                request.overrides.insert(request.overrides.end(), chosen->settings.begin(), chosen->settings.end());
                break;
            }
            // A flag takes no value, so the index stays put. The declaration needs no braces only
            // because this is the last label; a case added after it would jump past the
            // initialisation and not compile.
            case Option::Kind::Flag:
                const std::vector<SettingOverride>& settings = option->choices.front().settings;
                request.overrides.insert(request.overrides.end(), settings.begin(), settings.end());
                break;
        }
    }

    // An id given as an option wins over the daemon's window and --root. The daemon's value is
    // then not parsed, so a malformed one cannot cause a refusal.
    if (window) {
        request.host = true;
        request.target.kind = X11Target::Kind::HostWindow;
        request.target.window = window;
    } else if (daemon) {
        // The daemon's window wins over --root: it is where the daemon shows its savers.
        request.host = true;
        request.target.kind = X11Target::Kind::HostWindow;
        if (!ReadWindowId(daemonWindow, request.target.window))
            return Refusal(kWindowError, std::string("XSCREENSAVER_WINDOW=") + daemonWindow + ": not a window id");
    } else if (root) {
        request.host = true;
        request.target.kind = X11Target::Kind::HostRoot;
    }
    return request;
}

std::string UsageText(const SaverSettingValues& defaults, const std::string& settingsFile) {
    // The defaults are indexed by the enumerator's value, so the array must keep the order of
    // SaverSetting.
    auto number = [&](S setting) { return std::to_string(defaults[static_cast<int>(setting)]); };
    auto chosen = [&](S setting) { return defaults[static_cast<int>(setting)] != 0; };
    const char* start = chosen(S::StartOnDesktop) ? "desktop" : "black";
    // With every flag 0, as StartUp passes for a program without settings, this gives normal, and
    // the lines around it give black, centre and --no-transparent.
    const char* density = chosen(S::DensityThick) ? "thick" : chosen(S::DensityThin) ? "thin" : "normal";
    const char* spread = chosen(S::UniformSpread) ? "uniform" : "centre";
    const char* transparent = chosen(S::TransparentBursts) ? "--transparent" : "--no-transparent";
    return std::string() +
           "Usage: kestrova [/s | /c]\n"
           "       kestrova [--root | --window-id ID] [OPTION]...\n"
           "\n"
           "A screen saver: bursts of coloured dots, washed away now and then.\n"
           "\n"
           "Switches, as on Windows:\n"
           "  /s, -s, s                 the saver, in a window of its own over the whole screen\n"
           "  /c, -c, c, anything else  the settings dialog\n"
           "\n"
           "Host mode, for screen-saver daemons such as XScreenSaver:\n"
           "  --root, -root             draw in the daemon's window ($XSCREENSAVER_WINDOW),\n"
           "                            else in the root window\n"
           "  --window-id ID, -window-id ID\n"
           "                            draw in the X window ID (decimal or 0x hex)\n"
           "  Options alone run the saver in $XSCREENSAVER_WINDOW when it is set,\n"
           "  else in a window of its own.\n"
           "\n"
           "Options override the stored settings for this run only and write nothing:\n"
           "  --radius N                average burst radius in pixels, 0 to 4294967295 (default " +
           number(S::AverageRadius) +
           ")\n"
           "  --wash-interval N         bursts between washes, 0 to 4294967295 (default " +
           number(S::WashInterval) +
           ")\n"
           "  --start desktop|black     the starting screen (default " +
           start +
           ")\n"
           "  --density thick|normal|thin\n"
           "                            density of the dots (default " +
           density +
           ")\n"
           "  --spread centre|uniform   dots dense at the centre or uniform over the disc (default " +
           spread +
           ")\n"
           "  --transparent, --no-transparent\n"
           "                            whether about one burst in ten is transparent (default " +
           transparent +
           ")\n"
           "  --pace windows|native     draw at the pace of Windows, or as fast as the calls go\n"
           "                            (default windows)\n"
           "  -h, --help                this text\n"
           "\n"
           "Environment:\n"
           "  DISPLAY                   the X server to run on\n"
           "  KESTROVA_DISPLAY          x11 (the default), or headless: the in-memory display of the tests\n"
           "  KESTROVA_PACE             windows (the default) or native, as --pace\n"
           "  KESTROVA_WINDIR           the folder of control.ini\n"
           "  XSCREENSAVER_WINDOW       the daemon's window, for host mode\n"
           "\n"
           "Settings: " +
           settingsFile + "\n";
}

}  // namespace platform
