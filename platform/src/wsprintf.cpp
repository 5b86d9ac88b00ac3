// wsprintfA: the Win32 formatter, with its own small set of conversions
// (no floating point, no '*' widths) and its limit of 1024 bytes of output.
#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <string_view>

#include "call_record.h"

namespace {

constexpr std::size_t kOutputLimit = 1024;  // bytes, the terminator included

// Collects output up to the limit, dropping whatever would pass it.
class Output {
public:
    // The buffer is the caller's and must have room for what is written, at most 1024 bytes;
    // Output neither owns nor frees it.
    explicit Output(char* buffer) : buffer_(buffer) {}

    void Put(char c) {
        // One byte stays free for the terminator: text stops at index 1022, and Finish can still
        // write index 1023.
        if (length_ < kOutputLimit - 1) buffer_[length_++] = c;
    }
    void Put(std::string_view text) {
        for (char c : text) Put(c);
    }
    void Repeat(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Put(c);
    }
    int Finish() {
        buffer_[length_] = '\0';
        return static_cast<int>(length_);
    }

private:
    char* buffer_;
    std::size_t length_ = 0;
};

// What stands between '%' and the type letter. A missing width and a width of 0 mean the same, no
// padding, but a missing precision must be told from 0: "%.0s" prints nothing, "%s" the whole
// string.
struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    bool hexPrefix = false;
    std::size_t width = 0;
    bool hasPrecision = false;
    std::size_t precision = 0;
};

// Writes `body` (and a sign or prefix before it) padded to the width.
void PutPadded(Output& out, const Conversion& conversion, std::string_view prefix, std::string_view body,
               bool zeroPadAllowed) {
    std::size_t length = prefix.size() + body.size();
    std::size_t padding = conversion.width > length ? conversion.width - length : 0;
    // A left-aligned field takes its spaces on the right, so '-' overrides '0'. Zeros go between
    // prefix and body: -42 with "%05d" has length 3 and padding 2 and gives "-0042", while "%5d"
    // puts two spaces before "-42".
    bool zeros = zeroPadAllowed && conversion.zeroPad && !conversion.leftAlign;
    if (!conversion.leftAlign && !zeros) out.Repeat(' ', padding);
    out.Put(prefix);
    if (zeros) out.Repeat('0', padding);
    out.Put(body);
    if (conversion.leftAlign) out.Repeat(' ', padding);
}

void PutNumber(Output& out, const Conversion& conversion, unsigned int magnitude, bool negative, unsigned base,
               bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[32 + 1];
    std::size_t start = sizeof text;
    // Digits are made from the last to the first, filling text from its end; a loop that runs at
    // least once makes 0 print as "0".
    do {
        text[--start] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    // A precision is the least number of digits.
    std::size_t least = conversion.hasPrecision && conversion.precision < sizeof text ? conversion.precision : 0;
    while (sizeof text - start < least) text[--start] = '0';
    std::string_view prefix = negative ? "-" : "";
    // The prefix may replace the sign because hexadecimal values arrive here with negative false.
    if (conversion.hexPrefix && base == 16) prefix = upper ? "0X" : "0x";
    PutPadded(out, conversion, prefix, std::string_view(text + start, sizeof text - start), true);
}

void PutString(Output& out, const Conversion& conversion, const char* text) {
    std::string_view whole = text != nullptr ? std::string_view(text) : std::string_view("(null)");
    // The precision cuts by bytes, before the padding: "%5.2s" with "abc" gives three spaces and
    // "ab".
    if (conversion.hasPrecision && conversion.precision < whole.size()) whole = whole.substr(0, conversion.precision);
    PutPadded(out, conversion, "", whole, false);
}

// Moves the caller's pointer past the digits and leaves it on the first other character; with no
// digits the result is 0, so "%.d" has precision 0. Digits beyond the cap are still skipped, or
// the first of them would be taken for the type letter.
std::size_t ReadDecimal(const char*& at) {
    std::size_t value = 0;
    while (*at >= '0' && *at <= '9') {
        // Widths beyond the output limit all mean the same; cap them so they cannot overflow.
        if (value < kOutputLimit) value = value * 10 + static_cast<std::size_t>(*at - '0');
        ++at;
    }
    return value;
}

int FormatTo(char* buffer, const char* format, va_list arguments) {
    Output out(buffer);
    for (const char* at = format; *at != '\0';) {
        if (*at != '%') {
            out.Put(*at++);
            continue;
        }
        ++at;
        Conversion conversion;
        // Flags may come in any order and repeat. A '0' counts as a flag only here, ahead of the
        // width: "%010d" is zero padding and width 10.
        for (;; ++at) {
            if (*at == '-') conversion.leftAlign = true;
            else if (*at == '0') conversion.zeroPad = true;
            else if (*at == '#') conversion.hexPrefix = true;
            else break;
        }
        conversion.width = ReadDecimal(at);
        if (*at == '.') {
            ++at;
            conversion.hasPrecision = true;
            conversion.precision = ReadDecimal(at);
        }
        if (*at == 'l') ++at;  // long is 32 bits, as int is
        char type = *at;
        // A format that ends inside a conversion ends the output there; stepping on would pass the
        // terminator.
        if (type == '\0') break;
        ++at;
        switch (type) {
            case 'd':
            case 'i': {
                int value = va_arg(arguments, int);
                // Subtracting as unsigned also serves the lowest int, whose positive does not fit
                // an int: -2147483648 becomes 2147483648.
                unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : value;
                PutNumber(out, conversion, magnitude, value < 0, 10, false);
                break;
            }
            case 'u':
                PutNumber(out, conversion, va_arg(arguments, unsigned int), false, 10, false);
                break;
            case 'x':
            case 'X':
                PutNumber(out, conversion, va_arg(arguments, unsigned int), false, 16, type == 'X');
                break;
            case 'c': {
                char c = static_cast<char>(va_arg(arguments, int));
                PutPadded(out, conversion, "", std::string_view(&c, 1), false);
                break;
            }
            case 's':
                PutString(out, conversion, va_arg(arguments, const char*));
                break;
            default:  // "%%" and any unknown type: the character itself
                out.Put(type);
                break;
        }
    }
    return out.Finish();
}

}  // namespace

extern "C" int WINAPIV wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    platform::RecordCall("wsprintfA");
    if (buffer == nullptr) return 0;
    if (format == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    int written = FormatTo(buffer, format, arguments);
    va_end(arguments);
    return written;
}
