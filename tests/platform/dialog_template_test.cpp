// The dialog template parser, on a template made by the resource compiler
// and on templates cut short or malformed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "resource_file.h"

namespace {

// i686-w64-mingw32-windres --output-format=res of this script (DS_SETFONT
// comes from FONT; windres writes class names in capitals):
//
//   #pragma code_page(65001)
//   LANGUAGE 0, 0
//   2003 DIALOG 10, 20, 200, 90
//   STYLE 0x80C800C0
//   CAPTION "Kestrova 設定"
//   CLASS "KestrovaDialog"
//   MENU 7
//   FONT 9, "MS Shell Dlg"
//   BEGIN
//       LTEXT "&Speed:", 101, 8, 10, 40, 8
//       EDITTEXT 102, 50, 8, 30, 12, 0x2000
//       AUTOCHECKBOX "Sound", 103, 8, 28, 60, 10
//       ICON 100, 104, 150, 8, 21, 20
//       CONTROL "", 105, "KestrovaSwatch", 0x50800000, 90, 28, 20, 20
//       DEFPUSHBUTTON "OK", 1, 40, 70, 50, 14
//       PUSHBUTTON "Cancel", 2, 100, 70, 50, 14
//   END
const uint8_t kCompiledDialog[] = {
    0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x66, 0x01, 0x00, 0x00, 0x20, 0x00,
    0x00, 0x00, 0xff, 0xff, 0x05, 0x00, 0xff, 0xff, 0xd3, 0x07, 0x00, 0x00, 0x00, 0x00, 0x30, 0x10, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x00, 0xc8, 0x80, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x0a, 0x00,
    0x14, 0x00, 0xc8, 0x00, 0x5a, 0x00, 0xff, 0xff, 0x07, 0x00, 0x4b, 0x00, 0x45, 0x00, 0x53, 0x00, 0x54, 0x00, 0x52,
    0x00, 0x4f, 0x00, 0x56, 0x00, 0x41, 0x00, 0x44, 0x00, 0x49, 0x00, 0x41, 0x00, 0x4c, 0x00, 0x4f, 0x00, 0x47, 0x00,
    0x00, 0x00, 0x4b, 0x00, 0x65, 0x00, 0x73, 0x00, 0x74, 0x00, 0x72, 0x00, 0x6f, 0x00, 0x76, 0x00, 0x61, 0x00, 0x20,
    0x00, 0x2d, 0x8a, 0x9a, 0x5b, 0x00, 0x00, 0x09, 0x00, 0x4d, 0x00, 0x53, 0x00, 0x20, 0x00, 0x53, 0x00, 0x68, 0x00,
    0x65, 0x00, 0x6c, 0x00, 0x6c, 0x00, 0x20, 0x00, 0x44, 0x00, 0x6c, 0x00, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
    0x50, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0a, 0x00, 0x28, 0x00, 0x08, 0x00, 0x65, 0x00, 0xff, 0xff, 0x82, 0x00,
    0x26, 0x00, 0x53, 0x00, 0x70, 0x00, 0x65, 0x00, 0x65, 0x00, 0x64, 0x00, 0x3a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x20, 0x81, 0x50, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x08, 0x00, 0x1e, 0x00, 0x0c, 0x00, 0x66, 0x00, 0xff, 0xff,
    0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x1c,
    0x00, 0x3c, 0x00, 0x0a, 0x00, 0x67, 0x00, 0xff, 0xff, 0x80, 0x00, 0x53, 0x00, 0x6f, 0x00, 0x75, 0x00, 0x6e, 0x00,
    0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x50, 0x00, 0x00, 0x00, 0x00, 0x96, 0x00, 0x08, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x68, 0x00, 0xff, 0xff, 0x82, 0x00, 0xff, 0xff, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x50,
    0x00, 0x00, 0x00, 0x00, 0x5a, 0x00, 0x1c, 0x00, 0x14, 0x00, 0x14, 0x00, 0x69, 0x00, 0x4b, 0x00, 0x45, 0x00, 0x53,
    0x00, 0x54, 0x00, 0x52, 0x00, 0x4f, 0x00, 0x56, 0x00, 0x41, 0x00, 0x53, 0x00, 0x57, 0x00, 0x41, 0x00, 0x54, 0x00,
    0x43, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x28,
    0x00, 0x46, 0x00, 0x32, 0x00, 0x0e, 0x00, 0x01, 0x00, 0xff, 0xff, 0x80, 0x00, 0x4f, 0x00, 0x4b, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x46, 0x00, 0x32, 0x00, 0x0e,
    0x00, 0x02, 0x00, 0xff, 0xff, 0x80, 0x00, 0x43, 0x00, 0x61, 0x00, 0x6e, 0x00, 0x63, 0x00, 0x65, 0x00, 0x6c, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Parses the .res bytes, looks up the dialog and returns a copy of its data alone, without the
// resource header. Either failure gives an empty vector, so a test that loops over the result has
// to check for that first. The copy is needed because the entry is found through a local that ends
// with this function.
std::vector<uint8_t> CompiledTemplate() {
    auto entries = platform::ParseResourceFile(kCompiledDialog, sizeof kCompiledDialog);
    if (!entries) return {};
    // Type 5 is RT_DIALOG and 2003 is the script's dialog number. In the bytes both stand as
    // ordinals, 0xFFFF followed by the value: 0xd3, 0x07 is 0x07D3, which is 2003.
    const platform::ResourceEntry* entry = platform::FindResourceEntry(*entries, 5, 2003);
    if (entry == nullptr) return {};
    return std::vector<uint8_t>(entry->data, entry->data + entry->size);
}

// Builds templates byte by byte for the cases the compiler never writes.
class Bytes {
public:
    // Appends the low byte first, as templates are little-endian: 0xFFFF gives ff ff and 42 gives
    // 2a 00. Nothing is aligned here, so the order of the calls alone decides the layout.
    Bytes& Word(uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    // The low word goes first, so WS_CHILD, 0x40000000, becomes 00 00 00 40.
    Bytes& Dword(uint32_t value) { return Word(static_cast<uint16_t>(value)).Word(static_cast<uint16_t>(value >> 16)); }
    // Writes the UTF-16 units and a closing zero word, so an empty string is a single zero word. A
    // case that wants a string without its end has to write the letters with Word instead.
    Bytes& Text(const std::u16string& text) {
        for (char16_t unit : text) Word(unit);
        return Word(0);
    }
    // Writes no length of its own. For creation data the caller puts the count before it with
    // Word, which lets a test give a count that doesn't match the bytes.
    Bytes& Raw(std::vector<uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // Pads to a multiple of four counted from the start of the buffer, so the template must begin
    // at offset 0. A header with the caption "C" takes 26 bytes, and the item after it starts at
    // 28.
    Bytes& Align() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return *this;
    }
    // A header without font: style, extended style, count, rectangle, no menu, dialog class, caption.
    Bytes& Header(DWORD style, uint16_t count, const std::u16string& caption = u"C") {
        // The rectangle is 1, 2, 3, 4, and the two zero words stand for no menu and the default
        // dialog class. The count is written as given and not tied to the items added later, so
        // the two can be made to disagree. DS_SETFONT in the style obliges the caller to append
        // the font as well.
        return Dword(style).Dword(0).Word(count).Word(1).Word(2).Word(3).Word(4).Word(0).Word(0).Text(caption);
    }
    // Aligns first, then writes the fixed 18 bytes of an item: style, extended style, the
    // rectangle 5, 6, 7, 8 and the id. The item isn't complete until the caller adds its class,
    // its text and the count of its creation data.
    Bytes& Item(uint16_t id) { return Align().Dword(WS_CHILD).Dword(0).Word(5).Word(6).Word(7).Word(8).Word(id); }
    std::vector<uint8_t> bytes;
};

bool Parse(const std::vector<uint8_t>& bytes, platform::DialogTemplate& out) {
    return platform::ParseDialogTemplate(bytes.data(), bytes.size(), out);
}

TEST(DialogTemplate, ReadsTheCompiledHeaderAndFont) {
    platform::DialogTemplate dialog;
    ASSERT_TRUE(Parse(CompiledTemplate(), dialog));
    // These flags add up to the script's 0x80C800C0: 0x80000000, 0x00C00000, 0x00080000, 0x80 and,
    // from the FONT line, 0x40.
    EXPECT_EQ(dialog.style, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT});
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 200);
    EXPECT_EQ(dialog.cy, 90);
    // The menu is given by number and the class by name. The form that isn't used has to come out
    // as zero or empty, which is how a reader of the result tells the two apart.
    EXPECT_EQ(dialog.menuOrdinal, 7);
    EXPECT_EQ(dialog.menuName, u"");
    EXPECT_EQ(dialog.classOrdinal, 0);
    EXPECT_EQ(dialog.className, u"KESTROVADIALOG");
    EXPECT_EQ(dialog.caption, u"Kestrova \u8a2d\u5b9a");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.faceName, u"MS Shell Dlg");
    EXPECT_EQ(dialog.items.size(), 7u);
}

TEST(DialogTemplate, ReadsEveryCompiledItem) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kIconStatic = 0x0003;  // SS_ICON
    // One row of what the parser should give for an item. The class is either an ordinal or a
    // name, with the other left at 0 or empty. The text works the same way, except that both are
    // empty for a control without text.
    struct Expected {
        DWORD style;
        short x, y, cx, cy;
        WORD id;
        WORD classOrdinal;
        std::u16string className;
        WORD textOrdinal;
        std::u16string text;
    };
    // The rows follow the order of the script, since items are compared by index. Their styles
    // include what each statement implies: LTEXT brings WS_GROUP, while EDITTEXT brings a border
    // and a tab stop, to which the script's 0x2000 adds ES_NUMBER.
    const Expected expected[] = {
        {kChild | WS_GROUP | SS_LEFT, 8, 10, 40, 8, 101, platform::kStaticClass, u"", 0, u"&Speed:"},
        {kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 50, 8, 30, 12, 102, platform::kEditClass, u"", 0, u""},
        {kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 8, 28, 60, 10, 103, platform::kButtonClass, u"", 0, u"Sound"},
        // The compiler gives an icon no size of its own: the image decides it.
        {kChild | kIconStatic, 150, 8, 0, 0, 104, platform::kStaticClass, u"", 100, u""},
        {kChild | WS_BORDER, 90, 28, 20, 20, 105, 0, u"KESTROVASWATCH", 0, u""},
        {kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 70, 50, 14, IDOK, platform::kButtonClass, u"", 0, u"OK"},
        {kChild | WS_TABSTOP | BS_PUSHBUTTON, 100, 70, 50, 14, IDCANCEL, platform::kButtonClass, u"", 0, u"Cancel"},
    };
    platform::DialogTemplate dialog;
    ASSERT_TRUE(Parse(CompiledTemplate(), dialog));
    // Has to stop the test on a mismatch, because the loop below indexes the parsed items by the
    // length of the expected table.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        const platform::DialogItem& item = dialog.items[i];
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.classOrdinal, expected[i].classOrdinal);
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.textOrdinal, expected[i].textOrdinal);
        EXPECT_EQ(item.text, expected[i].text);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// The template's 358 bytes end with the count word of the last item's creation data. Nothing after
// that word pads them, so losing even one byte leaves the template incomplete, and each shorter
// length must be refused.
TEST(DialogTemplate, FailsOnEveryCutOfTheCompiledTemplate) {
    std::vector<uint8_t> whole = CompiledTemplate();
    // With an empty template the loop would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(whole.empty());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        // A copy of just the bytes kept, so that a read past them is caught under the sanitizers.
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        platform::DialogTemplate dialog;
        // A failed parse must leave the caller's structure as it was, and this caption is the
        // marker for it. A parser that filled its output while reading would overwrite the caption
        // on the longer cuts.
        dialog.caption = u"untouched";
        EXPECT_FALSE(Parse(cut, dialog));
        EXPECT_EQ(dialog.caption, u"untouched");
    }
}

TEST(DialogTemplate, ReadsCreationDataAndAlignsTheNextItem) {
    Bytes bytes;
    // Three bytes of creation data make the first item end at offset 59, so the second starts at
    // 60. A parser that skips no padding would read all its fields one byte early.
    bytes.Header(0, 2).Item(10).Word(0xFFFF).Word(platform::kButtonClass).Text(u"A").Word(3).Raw({7, 8, 9});
    // Turns the first item's forms round: the class is a name and the text an ordinal, marked by
    // 0xFFFF.
    bytes.Item(11).Text(u"Custom").Word(0xFFFF).Word(42).Word(0);
    platform::DialogTemplate dialog;
    ASSERT_TRUE(Parse(bytes.bytes, dialog));
    EXPECT_EQ(dialog.menuOrdinal, 0);
    EXPECT_EQ(dialog.menuName, u"");
    EXPECT_EQ(dialog.className, u"");
    EXPECT_EQ(dialog.caption, u"C");
    // The style lacks DS_SETFONT, so no font follows the caption and the size stays 0.
    EXPECT_EQ(dialog.pointSize, 0);
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.items[0].creationData, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(dialog.items[1].id, 11);
    EXPECT_EQ(dialog.items[1].style, DWORD{WS_CHILD});
    EXPECT_EQ(dialog.items[1].x, 5);
    EXPECT_EQ(dialog.items[1].cy, 8);
    EXPECT_EQ(dialog.items[1].classOrdinal, 0);
    EXPECT_EQ(dialog.items[1].className, u"Custom");
    EXPECT_EQ(dialog.items[1].textOrdinal, 42);
    EXPECT_EQ(dialog.items[1].text, u"");
}

TEST(DialogTemplate, RefusesMalformedTemplates) {
    // Appends one complete button. The builder is returned by reference and grows in place, so the
    // cases below can pass it the result of Header and go on using their own variable.
    auto button = [](Bytes& bytes, uint16_t id) -> Bytes& {
        return bytes.Item(id).Word(0xFFFF).Word(platform::kButtonClass).Text(u"B").Word(0);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    Bytes wellFormed;
    button(wellFormed.Header(0, 1), 1);
    Bytes tooFewItems;
    button(tooFewItems.Header(0, 2), 1);
    // Claims 65535 items and gives none.
    Bytes countOfMore;
    countOfMore.Header(0, 0xFFFF);
    // Written word by word because Text would add the closing zero that has to be absent here.
    Bytes unterminatedCaption;
    unterminatedCaption.Dword(0).Dword(0).Word(0).Word(1).Word(2).Word(3).Word(4).Word(0).Word(0).Word('A').Word('B');
    // The flag promises a point size and a face name, but the bytes end with the caption.
    Bytes fontMissing;
    fontMissing.Header(DS_SETFONT, 0);
    Bytes faceUnterminated;
    faceUnterminated.Header(DS_SETFONT, 0).Word(9).Word('M').Word('S');
    // 0xFFFF announces an ordinal in the next word, and the bytes stop before it. The class
    // ordinal below is cut in the same way.
    Bytes menuOrdinalCut;
    menuOrdinalCut.Dword(0).Dword(0).Word(0).Word(1).Word(2).Word(3).Word(4).Word(0xFFFF);
    Bytes classOrdinalCut;
    classOrdinalCut.Header(0, 1).Item(1).Word(0xFFFF);
    // The count says 8 bytes and 2 follow.
    Bytes creationPastTheEnd;
    creationPastTheEnd.Header(0, 1).Item(1).Word(0xFFFF).Word(platform::kButtonClass).Text(u"B").Word(8).Raw({1, 2});
    Bytes extended;
    // Read as a classic template these bytes would be whole: style 0xFFFF0001, nothing else.
    extended.Word(1).Word(0xFFFF).Dword(0).Word(0).Word(1).Word(2).Word(3).Word(4).Word(0).Word(0).Word(0);
    const Case cases[] = {
        {"no bytes", {}},
        {"more items counted than given", tooFewItems.bytes},
        {"a count that the bytes cannot hold", countOfMore.bytes},
        {"caption without its terminator", unterminatedCaption.bytes},
        {"DS_SETFONT without a font", fontMissing.bytes},
        {"face name without its terminator", faceUnterminated.bytes},
        {"menu ordinal cut off", menuOrdinalCut.bytes},
        {"class ordinal cut off", classOrdinalCut.bytes},
        {"creation data past the end", creationPastTheEnd.bytes},
        {"an extended template", extended.bytes},
    };
    platform::DialogTemplate dialog;
    // The refusals below prove something only if the builder's layout is accepted when nothing is
    // wrong with it.
    ASSERT_TRUE(Parse(wellFormed.bytes, dialog)) << "the builder's own template";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Parse(c.bytes, dialog));
    }
}

}  // namespace
