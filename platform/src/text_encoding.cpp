/*
 * Converts text between code page 932, UTF-16 and UTF-8 through iconv, and measures how much ANSI
 * text fits a limit. Each conversion builds a temporary Converter for its two encodings, passes
 * the whole input through Convert and copies the bytes into a string, so no state lasts between
 * calls. Where iconv rejects input, Convert writes a replacement and lets the skip rule of the
 * source encoding say where to go on.
 */
#include "text_encoding.h"

#include <win32_test.h>

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The byte order is named because plain "UTF-16" may bring a byte order mark, and the units are
// copied to and from char16_t unswapped.
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif
constexpr const char* kAnsi = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// How many input bytes one unconvertible or malformed character takes, so
// that it becomes a single replacement character.
using SkipRule = std::size_t (*)(const unsigned char* at, std::size_t left);

// Needs at least 2 bytes at the position. A surrogate pair such as D83D DE00 takes 4 bytes and so
// gives one '?', a lone surrogate takes 2.
std::size_t SkipUtf16(const unsigned char* at, std::size_t left) {
    char16_t first = 0;
    char16_t second = 0;
    std::memcpy(&first, at, sizeof first);
    if (left >= 4) std::memcpy(&second, at + 2, sizeof second);
    bool pair = left >= 4 && first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
    return pair ? 4 : 2;
}

// A lead byte without a valid trail byte is skipped alone: in 81 20 only 81 is lost and the space
// is still converted.
std::size_t SkipCp932(const unsigned char* at, std::size_t left) {
    bool pair = left >= 2 && IsCp932LeadByte(at[0]) && at[1] >= 0x40 && at[1] <= 0xFC && at[1] != 0x7F;
    return pair ? 2 : 1;
}

std::size_t SkipUtf8(const unsigned char* at, std::size_t left) {
    // Starts at one, so that a stray continuation byte is passed as well.
    std::size_t skipped = 1;
    while (skipped < left && (at[skipped] & 0xC0) == 0x80) ++skipped;
    return skipped;
}

// Owns one iconv descriptor; a copy would close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            // Without the conversion every text of the platform would be wrong.
            std::fprintf(stderr, "platform: no conversion from %s to %s: %s\n", from, to, std::strerror(errno));
            std::abort();
        }
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::vector<char> Convert(const void* input, std::size_t size, SkipRule skip, std::string_view replacement) {
        // Only a first guess: 100 half-width katakana bytes become 300 in UTF-8, so the 216 bytes
        // here are doubled to 432 on E2BIG.
        std::vector<char> output(size * 2 + 16);
        std::size_t used = 0;
        auto* in = static_cast<char*>(const_cast<void*>(input));
        std::size_t inLeft = size;
        while (inLeft > 0) {
            // Taken afresh each round, since a resize may move the buffer.
            char* out = output.data() + used;
            std::size_t outLeft = output.size() - used;
            std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            // iconv advances its pointers even when it fails, so the text converted before the
            // error is kept.
            used = output.size() - outLeft;
            if (result != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            if (output.size() - used < replacement.size()) output.resize(output.size() * 2);
            std::memcpy(output.data() + used, replacement.data(), replacement.size());
            used += replacement.size();
            if (errno != EILSEQ) break;  // a character cut off at the end
            // The rule must return between 1 and inLeft: zero would repeat the same error forever,
            // more would wrap inLeft.
            std::size_t skipped = skip(reinterpret_cast<unsigned char*>(in), inLeft);
            in += skipped;
            inLeft -= skipped;
        }
        output.resize(used);
        return output;
    }

private:
    iconv_t handle_;
};

constexpr char16_t kUtf16Replacement[] = u"?";

std::string ToBytes(const std::vector<char>& converted) { return std::string(converted.begin(), converted.end()); }

std::u16string ToUtf16(const std::vector<char>& converted) {
    std::u16string text(converted.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), converted.data(), text.size() * sizeof(char16_t));
    return text;
}

}  // namespace

std::string Utf16ToAnsi(std::u16string_view text) {
    return ToBytes(Converter(kAnsi, kUtf16).Convert(text.data(), text.size() * sizeof(char16_t), SkipUtf16, "?"));
}

std::u16string AnsiToUtf16(std::string_view text) {
    // Just the first unit, without the terminator, as bytes in native order.
    std::string_view replacement(reinterpret_cast<const char*>(kUtf16Replacement), sizeof(char16_t));
    return ToUtf16(Converter(kUtf16, kAnsi).Convert(text.data(), text.size(), SkipCp932, replacement));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return ToBytes(Converter(kUtf8, kUtf16).Convert(text.data(), text.size() * sizeof(char16_t), SkipUtf16, "?"));
}

std::string Cp932ToUtf8(std::string_view bytes) {
    return ToBytes(Converter(kUtf8, kAnsi).Convert(bytes.data(), bytes.size(), SkipCp932, "?"));
}

std::string Utf8ToCp932(std::string_view utf8) {
    return ToBytes(Converter(kAnsi, kUtf8).Convert(utf8.data(), utf8.size(), SkipUtf8, "?"));
}

// Steps by whole characters from the start, as a trail byte can look like a lead byte. For 41 82
// A0 and a limit of 2 the result is 1.
std::size_t AnsiPrefixLength(std::string_view text, std::size_t limit) {
    std::size_t length = 0;
    while (length < text.size()) {
        std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
        if (length + width > limit) break;
        length += width;
    }
    // A lead byte that ends the text is counted as two, so 41 82 with a limit of 5 reaches 3 and
    // is cut back to 2.
    return length < text.size() ? length : text.size();
}

}  // namespace platform

namespace win32test {

// The qualified name matters: unqualified, the call would find this function itself and never end.
std::string Cp932ToUtf8(const std::string& bytes) { return platform::Cp932ToUtf8(bytes); }

std::string Utf8ToCp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

}  // namespace win32test
