// wsprintfA: its conversions, flags, widths and precisions, and its limit of
// 1024 bytes of output.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32_test.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The three helpers each pass one argument of their own type through wsprintfA's variable
// arguments and return the text. They also check that the returned count is the text's length
// without its terminator. Their buffers of 1100 bytes exceed the 1024 that wsprintfA may write.
// The table tests go through them, while the later tests call wsprintfA directly because they need
// several arguments, the raw buffer or the record of calls.
std::string Format(const char* format, unsigned int value) {
    char buffer[1100];
    int written = wsprintfA(buffer, format, value);
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

std::string FormatSigned(const char* format, int value) {
    char buffer[1100];
    int written = wsprintfA(buffer, format, value);
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

std::string FormatText(const char* format, const char* text) {
    char buffer[1100];
    int written = wsprintfA(buffer, format, text);
    EXPECT_EQ(written, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

TEST(Wsprintf, FormatsUnsignedAndHexadecimal) {
    struct Case {
        const char* format;
        unsigned int value;
        const char* expected;
    };
    // A width is only a minimum, so 12345 under %2u keeps its five digits. Where both flags are
    // given, - wins over 0: %-05u pads 42 with spaces on the right. The bar after a conversion
    // marks where trailing padding ends.
    const Case cases[] = {
        {"%u", 0, "0"},
        {"%u", 100, "100"},
        {"%u", 4294967295u, "4294967295"},
        {"%lu", 4000000000u, "4000000000"},
        {"%x", 0xBEEF, "beef"},
        {"%X", 0xBEEF, "BEEF"},
        {"%lx", 0xDEADBEEF, "deadbeef"},
        {"%x", 0, "0"},
        {"%#x", 255, "0xff"},
        {"%#X", 255, "0XFF"},
        {"%08lX", 0xBEEF, "0000BEEF"},
        {"%5u|", 42, "   42|"},
        {"%-5u|", 42, "42   |"},
        {"%-05u|", 42, "42   |"},
        {"%2u", 12345, "12345"},
        {"%.4u", 7, "0007"},
        {"[%u]", 9, "[9]"},
        {"%c", 'K', "K"},
        {"%3c|", 'K', "  K|"},
        {"%-3c|", 'K', "K  |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.value), c.expected);
    }
}

TEST(Wsprintf, FormatsSigned) {
    struct Case {
        const char* format;
        int value;
        const char* expected;
    };
    // Zero padding goes between the sign and the digits, and the sign counts towards the width:
    // -42 in five places is -0042.
    const Case cases[] = {
        {"%d", 0, "0"},
        {"%d", -42, "-42"},
        {"%i", 2147483647, "2147483647"},
        {"%d", INT_MIN, "-2147483648"},
        {"%ld", -5, "-5"},
        {"%5d|", -42, "  -42|"},
        {"%05d", -42, "-0042"},
        {"%05i", 42, "00042"},
        {"%-6d|", -42, "-42   |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatSigned(c.format, c.value), c.expected);
    }
}

TEST(Wsprintf, FormatsStrings) {
    struct Case {
        const char* format;
        const char* text;
        const char* expected;
    };
    // Precision cuts the text before width pads it: %6.2s keeps "Ke" and puts four spaces in
    // front. In %ss the conversion ends at the first s, and the second is plain text.
    const Case cases[] = {
        {"%s", "Kestrova", "Kestrova"},
        {"%s", "", ""},
        {"<%s>", nullptr, "<(null)>"},
        {"%.3s", "Kestrova", "Kes"},
        {"%.20s", "Kestrova", "Kestrova"},
        {"%10s|", "Kestrova", "  Kestrova|"},
        {"%-10s|", "Kestrova", "Kestrova  |"},
        {"%6.2s|", "Kestrova", "    Ke|"},
        {"%ss", "ab", "abs"},
        {"100%% %s", "sure", "100% sure"},
        {"%s", "\x90\xdd\x92\xe8", "\x90\xdd\x92\xe8"},  // code page 932 bytes pass through
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(c.format, c.text), c.expected);
    }
}

TEST(Wsprintf, TakesArgumentsInOrder) {
    char buffer[64];
    // %% prints a percent sign and takes no argument, so -1 belongs to %d.
    int written = wsprintfA(buffer, "%s=%u (%c) %d%%", "speed", 5u, 'x', -1);
    EXPECT_STREQ(buffer, "speed=5 (x) -1%");
    EXPECT_EQ(written, 15);
}

TEST(Wsprintf, WritesAtMost1024BytesWithTheTerminator) {
    std::string longText(2000, 'k');
    // The # filler makes a write past the limit visible: 1023 characters and the terminator fill
    // indexes 0 to 1023, so index 1024 must still hold #.
    std::vector<char> buffer(1100, '#');
    int written = wsprintfA(buffer.data(), "ab%s", longText.c_str());
    EXPECT_EQ(written, 1023);
    EXPECT_EQ(std::string(buffer.data()), "ab" + std::string(1021, 'k'));
    EXPECT_EQ(buffer[1024], '#');

    // Without the refill, text left by the first call could pass for output of the second.
    std::fill(buffer.begin(), buffer.end(), '#');
    written = wsprintfA(buffer.data(), "%1500u", 7u);
    EXPECT_EQ(written, 1023);
    EXPECT_EQ(buffer[1022], ' ');  // the number would come after the padding
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');
}

TEST(Wsprintf, IsRecorded) {
    // The record outlives a single call and is compared as a whole list, so entries from earlier
    // calls must go first.
    win32test::ClearCalls();
    win32test::RecordCalls(true);
    char buffer[16];
    wsprintfA(buffer, "%u", 1u);
    win32test::RecordCalls(false);
    EXPECT_EQ(win32test::Calls(), std::vector<std::string>{"wsprintfA"});
    win32test::ClearCalls();
}

}  // namespace
