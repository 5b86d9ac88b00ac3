// ASCII case folding, the one the platform uses wherever case does not
// matter (class names, profile names and numbers) and for a letter key's
// unshifted character: only A to Z fold, so that no locale changes a result
// and the bytes of a double-byte character are compared as they are.
#ifndef KESTROVA_PLATFORM_ASCII_H
#define KESTROVA_PLATFORM_ASCII_H

namespace platform {

constexpr char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace platform

#endif
