// LoadStringA and LoadIconA on the program's own resources and on RES bytes
// built here: conversion to code page 932, cutting to the buffer, languages,
// icon handles and images, and malformed files.
#include <gtest/gtest.h>

#include <windows.h>
#include <win32_test.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "resource_file.h"
#include "resources.h"

namespace {

constexpr uint16_t kNeutral = 0x0000;
constexpr uint16_t kJapanese = 0x0411;

// Low byte first, as RES files store their numbers: 0x0411 becomes 11 04.
void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Low word first, so the four bytes run from lowest to highest: 744, which is 0x2E8, becomes E8 02
// 00 00.
void PutDword(std::vector<uint8_t>& bytes, uint32_t value) {
    PutWord(bytes, static_cast<uint16_t>(value));
    PutWord(bytes, static_cast<uint16_t>(value >> 16));
}

// Writes RES files: the empty opening entry, then one entry per Add.
class ResBuilder {
public:
    // The opening entry has type 0, id 0 and no data, so it is a bare header of 32 bytes and the
    // first real entry starts at offset 32.
    ResBuilder() { Add(0, 0, {}); }

    // Appends one entry: a 32-byte header, the data, and zeros up to a multiple of four, where the
    // next header starts. Five data bytes get three of padding, which the size field does not
    // count. Returns the builder so that calls can be chained.
    ResBuilder& Add(uint16_t type, uint16_t id, const std::vector<uint8_t>& data, uint16_t language = kNeutral) {
        PutDword(bytes, static_cast<uint32_t>(data.size()));
        // The header size covers the two size fields too: 8 bytes for them, 4 each for type and
        // id, and 16 for the five fields that follow.
        PutDword(bytes, 32);
        // 0xFFFF says that a number follows; any other first word would start a name in UTF-16
        // that ends with a zero word. The id below is written the same way.
        PutWord(bytes, 0xFFFF);
        PutWord(bytes, type);
        PutWord(bytes, 0xFFFF);
        PutWord(bytes, id);
        PutDword(bytes, 0);      // data version
        PutWord(bytes, 0x1030);  // memory flags
        PutWord(bytes, language);
        PutDword(bytes, 0);  // version
        PutDword(bytes, 0);  // characteristics
        bytes.insert(bytes.end(), data.begin(), data.end());
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return *this;
    }

    // The block that holds the given strings, which must share it.
    ResBuilder& Strings(const std::map<unsigned, std::u16string>& strings, uint16_t language = kNeutral) {
        // Strings are stored in blocks of 16 by id, and the block's resource id is one more than
        // its number. Id 1001 is in block 62 at index 9, as 62 * 16 + 9 = 1001, so it goes into
        // resource 63. The map must not be empty, since its first key picks the block.
        unsigned block = strings.begin()->first >> 4;
        std::vector<uint8_t> data;
        // All 16 places are written, with length 0 for an absent string, because a reader finds a
        // string by stepping over the lengths before it.
        for (unsigned index = 0; index < 16; ++index) {
            auto found = strings.find(block * 16 + index);
            std::u16string text = found == strings.end() ? u"" : found->second;
            // The length counts UTF-16 units and has no terminator after the text; a character
            // outside the basic plane counts as two.
            PutWord(data, static_cast<uint16_t>(text.size()));
            for (char16_t unit : text) PutWord(data, unit);
        }
        return Add(6, static_cast<uint16_t>(block + 1), data, language);
    }

    // An icon group of one image of the given size and depth, as resource compilers write it.
    ResBuilder& Icon(uint16_t group, uint16_t image, int side, int bitCount) {
        std::vector<uint8_t> bits = IconImage(side, bitCount);
        std::vector<uint8_t> directory;
        PutWord(directory, 0);
        PutWord(directory, 1);
        PutWord(directory, 1);
        directory.push_back(static_cast<uint8_t>(side));
        directory.push_back(static_cast<uint8_t>(side));
        // The colour count has one byte: 4 bits give 16, while the 256 colours of 8 bits do not
        // fit and are written as 0.
        directory.push_back(bitCount < 8 ? static_cast<uint8_t>(1 << bitCount) : 0);
        directory.push_back(0);
        PutWord(directory, 1);
        PutWord(directory, static_cast<uint16_t>(bitCount));
        PutDword(directory, static_cast<uint32_t>(bits.size()));
        // A group in a resource names its image by id, where an .ico file would hold an offset.
        // This makes the entry 14 bytes long, after a group header of 6.
        PutWord(directory, image);
        return Add(3, image, bits).Add(14, group, directory);
    }

    // Builds an all-zero image with a valid header. For side 32 and 4 bits that is 40 bytes of
    // header, 64 of palette, and 32 rows of 16 colour and 4 mask bytes: 40 + 64 + 640 = 744.
    static std::vector<uint8_t> IconImage(int side, int bitCount) {
        std::vector<uint8_t> bits;
        PutDword(bits, 40);
        PutDword(bits, static_cast<uint32_t>(side));
        // The height counts the colour rows and the mask rows together, so it is twice the side.
        PutDword(bits, static_cast<uint32_t>(side * 2));
        PutWord(bits, 1);
        PutWord(bits, static_cast<uint16_t>(bitCount));
        for (int i = 0; i < 6; ++i) PutDword(bits, 0);
        std::size_t palette = bitCount <= 8 ? 4u << bitCount : 0;
        // Rows are padded to whole 32-bit units: 16 pixels of 1 bit take 4 bytes, not 2.
        std::size_t colourRow = (static_cast<std::size_t>(side) * bitCount + 31) / 32 * 4;
        std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
        bits.resize(bits.size() + palette + (colourRow + maskRow) * side, 0);
        return bits;
    }

    std::vector<uint8_t> bytes;
};

// Many callers pass the bytes of a temporary builder, which is gone at the end of their statement,
// so this pointer is good for the length of the call.
void Use(const std::vector<uint8_t>& bytes) { win32test::UseResources(bytes.data(), bytes.size()); }

// Loads a string into a buffer with eight '#' bytes behind its stated size and checks that the
// first of them survives and that the returned length matches the text. The size must be at least
// 1: with 0 no terminator is written, and strlen would run on through the '#' bytes.
std::string Load(UINT id, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '#');
    int length = LoadStringA(nullptr, id, buffer.data(), size);
    EXPECT_EQ(buffer[static_cast<std::size_t>(size)], '#') << "wrote past the buffer";
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer.data()))) << "returned length";
    return buffer.data();
}

// The resources in use are shared by the whole process, so they are set before a test and put back
// after it, whatever the test switched to.
class Resources : public ::testing::Test {
protected:
    void SetUp() override { win32test::UseProgramResources(); }
    void TearDown() override { win32test::UseProgramResources(); }
};

TEST_F(Resources, LoadsTheProgramsStrings) {
    struct Case {
        UINT id;
        int size;
        const char* expected;
    };
    // "ScreenSaver.Kestrova" has 20 characters. A size of 21 holds it with its terminator, 20
    // costs it the last letter, and 1 leaves room for the terminator alone.
    const Case cases[] = {
        {1001, 64, "control.ini"},
        {1002, 64, "ScreenSaver"},
        {1007, 64, "ScreenSaver.Kestrova"},
        {1008, 64, "Insufficient memory for help application."},
        {1009, 64, "control.hlp"},
        // Cut to the buffer, the terminator included.
        {1007, 21, "ScreenSaver.Kestrova"},
        {1007, 20, "ScreenSaver.Kestrov"},
        {1007, 12, "ScreenSaver"},
        {1007, 2, "S"},
        {1007, 1, ""},
        // Absent: in a block that exists, and in none.
        {1003, 64, ""},
        {1010, 64, ""},
        {4000, 64, ""},
        {0, 64, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.size));
        EXPECT_EQ(Load(c.id, c.size), c.expected);
    }
}

TEST_F(Resources, LoadStringWithoutRoomWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(LoadStringA(nullptr, 1001, buffer, 0), 0);
    EXPECT_EQ(LoadStringA(nullptr, 1001, buffer, -1), 0);
    EXPECT_EQ(LoadStringA(nullptr, 1001, nullptr, 40), 0);
    // Built with an explicit length, since the four bytes have no terminator to stop at.
    EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST_F(Resources, TheProgramsModuleIsItsInstanceOrNull) {
    ASSERT_NE(win32test::ProgramInstance(), nullptr);
    char buffer[32];
    EXPECT_EQ(LoadStringA(win32test::ProgramInstance(), 1002, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "ScreenSaver");
    EXPECT_EQ(LoadIconA(win32test::ProgramInstance(), MAKEINTRESOURCEA(100)),
              LoadIconA(nullptr, MAKEINTRESOURCEA(100)));
    // An address that differs from the program's own stands for some other module. It is compared
    // and not used as memory, and the program's strings and icons must not be found through it.
    HINSTANCE other = reinterpret_cast<HINSTANCE>(reinterpret_cast<uintptr_t>(win32test::ProgramInstance()) + 0x1000);
    EXPECT_EQ(LoadStringA(other, 1002, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadIconA(other, MAKEINTRESOURCEA(100)), nullptr);
}

// The record holds the id and the size as passed, also for calls that can return nothing: a size
// of 0, or a null buffer with a negative size.
TEST_F(Resources, RecordsEachLoadString) {
    char buffer[40];
    win32test::ClearCalls();
    win32test::RecordCalls(true);
    LoadStringA(nullptr, 1007, buffer, 40);
    LoadStringA(nullptr, 1003, buffer, 0);
    LoadStringA(nullptr, 1008, nullptr, -5);
    win32test::RecordCalls(false);
    EXPECT_EQ(win32test::Calls(),
              (std::vector<std::string>{"LoadStringA(1007,40)", "LoadStringA(1003,0)", "LoadStringA(1008,-5)"}));
    win32test::ClearCalls();
}

TEST_F(Resources, LoadsTheProgramsIcon) {
    HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(100));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), icon) << "the same handle for the same icon";
    // Choosing the resources that are already in use must not give out new handles, since a window
    // class may still hold the old one.
    win32test::UseProgramResources();
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), icon) << "the same resources keep their handles";
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(101)), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr) << "an image is no icon group";
    EXPECT_EQ(LoadIconA(nullptr, "ID_APP"), nullptr) << "the program names its icon by number only";

    platform::IconImage image;
    ASSERT_TRUE(platform::DescribeIcon(icon, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.bitCount, 4);
}

TEST_F(Resources, IconsAreDistinctPerGroupAndForgottenWithTheirResources) {
    // Two groups in different sizes and depths, so the description read below shows which of the
    // two a handle leads to.
    Use(ResBuilder().Icon(200, 1, 32, 4).Icon(201, 2, 16, 8).bytes);
    HICON large = LoadIconA(nullptr, MAKEINTRESOURCEA(200));
    HICON small = LoadIconA(nullptr, MAKEINTRESOURCEA(201));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(large, small);
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), nullptr) << "the program's icon is not in these resources";
    platform::IconImage image;
    ASSERT_TRUE(platform::DescribeIcon(small, image));
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
    EXPECT_EQ(image.bitCount, 8);

    win32test::UseProgramResources();
    // Handles end with the resources they came from: the same call succeeded for this handle just
    // before the switch.
    EXPECT_FALSE(platform::DescribeIcon(small, image));
    EXPECT_FALSE(platform::DescribeIcon(nullptr, image));
    HICON program = LoadIconA(nullptr, MAKEINTRESOURCEA(100));
    // The new handle must differ from both old ones, or a stale handle kept somewhere would
    // silently name the program's icon.
    EXPECT_NE(program, large);
    EXPECT_NE(program, small);
}

TEST_F(Resources, RefusesBrokenIcons) {
    std::vector<uint8_t> image = ResBuilder::IconImage(32, 4);
    // One byte short of the 744 that its header calls for, so the last row of the mask is
    // incomplete.
    std::vector<uint8_t> shortImage(image.begin(), image.end() - 1);
    std::vector<uint8_t> tooWide = image;
    // The width starts at offset 4, low byte first: 01 01 is 257, one more than the 256 an icon
    // may have.
    tooWide[4] = 0x01;  // 257 pixels
    tooWide[5] = 0x01;
    std::vector<uint8_t> oddHeight = image;
    // The height starts at offset 8. It was 64, for 32 rows of colour and 32 of mask; 63 cannot be
    // split in two.
    oddHeight[8] = 63;
    std::vector<uint8_t> compressed = image;
    compressed[16] = 2;  // BI_RLE4
    // Writes a group directory by hand so that its type, count and image id can be wrong one at a
    // time. Type 1 means icons and 2 cursors; the entries describe the 744-byte image from above.
    auto group = [](uint16_t type, uint16_t count, uint16_t image) {
        std::vector<uint8_t> directory;
        PutWord(directory, 0);
        PutWord(directory, type);
        PutWord(directory, count);
        for (uint16_t i = 0; i < count; ++i) {
            directory.insert(directory.end(), {32, 32, 16, 0});
            PutWord(directory, 1);
            PutWord(directory, 4);
            PutDword(directory, 744);
            PutWord(directory, image);
        }
        return directory;
    };
    std::vector<uint8_t> cutGroup = group(1, 1, 1);
    // A group of one entry is 6 + 14 = 20 bytes; without the last one the image id is cut in half.
    cutGroup.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> group;
        std::vector<uint8_t> image;
    };
    const Case cases[] = {
        {"an image with its mask cut short", group(1, 1, 1), shortImage},
        {"an image wider than an icon can be", group(1, 1, 1), tooWide},
        {"an image whose height is no pair of halves", group(1, 1, 1), oddHeight},
        {"a compressed image", group(1, 1, 1), compressed},
        {"a group naming an absent image", group(1, 1, 9), image},
        {"a cursor group", group(2, 1, 1), image},
        {"a group of no images", group(1, 0, 1), image},
        {"a group cut inside its entry", cutGroup, image},
    };
    // The sound group and image load first, in the same order and under the same ids as in the
    // loop, so a refusal there comes from the one part that was changed.
    Use(ResBuilder().Add(14, 300, group(1, 1, 1)).Add(3, 1, image).bytes);
    ASSERT_NE(LoadIconA(nullptr, MAKEINTRESOURCEA(300)), nullptr) << "the well-formed icon";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(ResBuilder().Add(14, 300, c.group).Add(3, 1, c.image).bytes);
        EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(300)), nullptr);
    }
}

TEST_F(Resources, ConvertsStringsToCodePage932) {
    // Ids 16 to 18 share block 1. The second string holds a surrogate pair, two units that must
    // turn into one "?" and not two.
    Use(ResBuilder()
            .Strings({{16, u"\u58c1\u7d19A"}, {17, u"a\U0001F600b"}, {18, u"\u30b9\u30af\u30ea\u30fc\u30f3"}})
            .bytes);
    // "壁紙A" is two double-byte characters and one single byte.
    const std::string wallpaper =
        "\x95\xc7\x8e\x86"
        "A";
    struct Case {
        UINT id;
        int size;
        std::string expected;
    };
    // The text takes 5 bytes, so 6 hold it whole. A size of 4 leaves 3 bytes for text, and the
    // third would be the first half of the second character, so the result stops after 2. A size
    // of 2 leaves one byte, too little for the first character.
    const Case cases[] = {
        {16, 64, wallpaper},
        {16, 6, wallpaper},
        {16, 5, wallpaper.substr(0, 4)},
        {16, 4, wallpaper.substr(0, 2)},  // never half of a character
        {16, 3, wallpaper.substr(0, 2)},
        {16, 2, ""},
        {17, 64, "a?b"},  // no form in the code page: one default character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.size));
        EXPECT_EQ(Load(c.id, c.size), c.expected);
    }
    EXPECT_EQ(win32test::Cp932ToUtf8(Load(18, 64)), u8"\u30b9\u30af\u30ea\u30fc\u30f3");
    EXPECT_EQ(win32test::Utf8ToCp932(u8"\u8a2d\u5b9a"), "\x90\xdd\x92\xe8");
    EXPECT_EQ(win32test::Cp932ToUtf8("\x90\xdd\x92\xe8"), u8"\u8a2d\u5b9a");
    EXPECT_EQ(win32test::Cp932ToUtf8("ok\x90"), "ok?") << "a lead byte without its trail";
}

TEST_F(Resources, PrefersTheLanguageNeutralEntry) {
    // The Japanese entry comes first in the file, so taking the first entry that matches the id
    // would give the wrong string.
    Use(ResBuilder().Strings({{32, u"Japanese"}}, kJapanese).Strings({{32, u"neutral"}}).bytes);
    EXPECT_EQ(Load(32, 64), "neutral");
    Use(ResBuilder().Strings({{32, u"Japanese"}}, kJapanese).bytes);
    EXPECT_EQ(Load(32, 64), "Japanese") << "else any language";
}

TEST_F(Resources, OtherResourcesReplaceTheProgramsUntilRestored) {
    Use(ResBuilder().Strings({{1001, u"other.ini"}}).bytes);
    EXPECT_EQ(Load(1001, 64), "other.ini");
    // The other resources replace the program's as a whole: id 1002 is absent from them and is not
    // looked up in the program's.
    EXPECT_EQ(Load(1002, 64), "");
    win32test::UseProgramResources();
    EXPECT_EQ(Load(1001, 64), "control.ini");
}

TEST_F(Resources, MalformedFilesHoldNoResources) {
    const std::vector<uint8_t> valid = ResBuilder().Strings({{1001, u"control.ini"}}).Icon(100, 1, 32, 4).bytes;
    constexpr std::size_t kEntry = 32;  // the string block's entry follows the empty one
    // Copies the valid file and overwrites bytes from the offset on; the length stays the same, so
    // the replacement has to fit before the end.
    auto with = [&](std::size_t offset, std::vector<uint8_t> replacement) {
        std::vector<uint8_t> bytes = valid;
        std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return bytes;
    };
    auto cut = [&](std::size_t size) { return std::vector<uint8_t>(valid.begin(), valid.begin() + size); };
    // Starts with a sound opening entry and adds a header of 32 bytes: 8 for the sizes and 12
    // letters of 2 bytes. The type name fills the header to its end, and a reader that looked
    // further for the zero word would leave the file.
    std::vector<uint8_t> unterminatedType = ResBuilder().bytes;
    PutDword(unterminatedType, 0);
    PutDword(unterminatedType, 32);
    for (int i = 0; i < 12; ++i) PutWord(unterminatedType, 'A');  // the header ends before the terminator
    std::vector<uint8_t> trailingBytes = valid;
    // Four bytes keep the file a multiple of four long but are too few for another header.
    trailingBytes.insert(trailingBytes.end(), {0, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The data size 0xFFFFFFF0 would wrap around if added to an offset in 32 bits and so seem to
    // fit. A header size of 28 is shorter than the 32 bytes of fixed fields, and 0x10000 is far
    // beyond the end of the file.
    const Case cases[] = {
        {"no bytes", {}},
        {"cut inside the opening entry", cut(20)},
        {"cut inside an entry's header", cut(kEntry + 20)},
        {"cut inside the last entry's data", cut(valid.size() - 3)},
        {"a data size past the end", with(kEntry, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"an odd header size", with(kEntry + 4, {33})},
        {"a header size short of its fields", with(kEntry + 4, {28})},
        {"a header size past the end", with(kEntry + 4, {0x00, 0x00, 0x01, 0x00})},
        {"a type name without its terminator", unterminatedType},
        {"no opening empty entry", std::vector<uint8_t>(valid.begin() + kEntry, valid.end())},
        {"bytes after the last entry", trailingBytes},
    };
    ASSERT_TRUE(platform::ParseResourceFile(valid.data(), valid.size()).has_value()) << "the well-formed file";
    Use(valid);
    ASSERT_EQ(Load(1001, 64), "control.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::ParseResourceFile(c.bytes.data(), c.bytes.size()).has_value());
        // The program's resources have the same string 1001 and icon 100. If a malformed file were
        // ignored and the resources before it stayed in use, the two lookups below would find
        // them.
        win32test::UseProgramResources();
        Use(c.bytes);
        EXPECT_EQ(Load(1001, 64), "");
        EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), nullptr);
    }
}

}  // namespace
