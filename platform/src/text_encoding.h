// Conversions between the platform's ANSI code page (932, Japanese Shift-JIS
// as Windows defines it), UTF-16 (resources and templates) and UTF-8 (what
// tests compare).
#ifndef KESTROVA_PLATFORM_TEXT_ENCODING_H
#define KESTROVA_PLATFORM_TEXT_ENCODING_H

#include <string>
#include <string_view>

namespace platform {

// Characters that have no form in the target, and malformed input, become
// '?', as the system's conversions do with their default character.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
std::string Cp932ToUtf8(std::string_view bytes);
std::string Utf8ToCp932(std::string_view utf8);

// True for a byte that starts a double-byte character of code page 932
// (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The length of the longest prefix of ANSI text that fits in at most
// `limit` bytes without splitting a double-byte character.
std::size_t AnsiPrefixLength(std::string_view text, std::size_t limit);

}  // namespace platform

#endif
