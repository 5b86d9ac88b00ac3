// Integer arithmetic as a 32-bit machine does it: sums and products wrap
// around instead of overflowing, and a conversion from double truncates
// toward zero without leaving the range of INT.
#ifndef KESTROVA_ARITHMETIC_H
#define KESTROVA_ARITHMETIC_H

#include <windows.h>

inline INT WrappingAdd(INT a, INT b) { return static_cast<INT>(static_cast<UINT>(a) + static_cast<UINT>(b)); }

inline INT WrappingMultiply(INT a, INT b) { return static_cast<INT>(static_cast<UINT>(a) * static_cast<UINT>(b)); }

inline INT TruncateToInt(double value) {
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    if (value != value) return 0;  // not a number
    return static_cast<INT>(value);
}

#endif
