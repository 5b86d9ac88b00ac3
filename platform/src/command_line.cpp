// How the start-up turns main's arguments into the command line and its tail.
#include <win32_test.h>

namespace win32test {

// The result points into commandLine itself, past the program name and its blanks: "a b" /s gives
// /s.
const char* ArgumentTail(const char* commandLine) {
    if (!commandLine) return "";
    const char* p = commandLine;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (blank(*p)) ++p;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"' && *p != '\t') ++p;
        if (*p == '"') ++p;
    } else {
        while (*p && !blank(*p)) ++p;
    }
    while (blank(*p)) ++p;
    return p;
}

// Only the program name is quoted. Later arguments are joined by single spaces as they stand, so
// one containing a space reads like two.
std::string CommandLineFromArguments(int argc, const char* const* argv) {
    std::string line = "\"";
    line += argc > 0 && argv[0] ? argv[0] : "";
    line += '"';
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += argv[i] ? argv[i] : "";
    }
    return line;
}

}  // namespace win32test
