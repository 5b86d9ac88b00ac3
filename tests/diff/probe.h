// What every probe of the differential suite shares: one line of output per
// observation, on standard output, in ASCII.
//
// A probe is one program, built from the same source for Windows (run on
// Wine) and natively (run on the headless display); the suite compares the
// two outputs line by line. So a probe prints only what both sides must agree
// on: results and orders, never real-time noise or handle values.
#ifndef KESTROVA_DIFF_PROBE_H
#define KESTROVA_DIFF_PROBE_H

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace probe {

// One observation: printf-style, a line end added, written out at once so
// that a probe that crashes still shows how far it got.
inline void Line(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Bytes as ASCII: printable ASCII as it is, everything else as \xNN.
inline std::string Shown(const char* bytes, int length) {
    std::string shown = "\"";
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown + "\"";
}
inline std::string Shown(const char* text) {
    int length = 0;
    while (text[length]) ++length;
    return Shown(text, length);
}

// A window class of the probe's own, of the given style; with no
// background brush the erase is left to the procedure.
inline ATOM RegisterWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure, HBRUSH background = nullptr,
                                UINT style = 0) {
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass);
}

inline HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

}  // namespace probe

#endif
