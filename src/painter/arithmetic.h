// Integer arithmetic as a 32-bit machine does it: sums and products wrap
// around instead of overflowing.
#ifndef KESTROVA_ARITHMETIC_H
#define KESTROVA_ARITHMETIC_H

#include <windows.h>

inline INT WrappingAdd(INT a, INT b) { return static_cast<INT>(static_cast<UINT>(a) + static_cast<UINT>(b)); }

inline INT WrappingMultiply(INT a, INT b) { return static_cast<INT>(static_cast<UINT>(a) * static_cast<UINT>(b)); }

#endif
