// Dialog 2003 as the resource compiler wrote it into the program's .res:
// every field of the classic template, against the layout it must have.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "resource_file.h"
#include "resources/resource.h"

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which the test reports with the path.
std::vector<uint8_t> CompiledResources() {
    std::ifstream file(KESTROVA_PROGRAM_RES, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Encodes each UTF-16 unit by itself in one to three bytes, which holds for characters up to
// U+FFFF that are not surrogates, as in the dialog's texts.
std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // For example U+30FB splits into 3, 3 and 0x3B, which gives the bytes E3 83 BB.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// One expected control, compared by position with the item that the parser returns.
struct ControlRow {
    WORD id;
    WORD classOrdinal;
    DWORD style;  // beyond WS_CHILD | WS_VISIBLE
    // In dialog units, not pixels.
    short x, y, cx, cy;
    const char* text;  // UTF-8
};

// The predefined class ordinals that a dialog template uses in place of the class names.
constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

// The order is part of what is tested, because it sets the Tab order and the extent of the radio
// sets: each set starts at a control with WS_GROUP and runs until the next one. The identifier
// 65535 is -1 in 16 bits, shared by the two labels.
const ControlRow kControls[] = {
    {3001, kButton, WS_GROUP | BS_AUTORADIOBUTTON, 25, 20, 69, 15, "デスクトップ"},
    {3002, kButton, BS_AUTORADIOBUTTON, 25, 35, 65, 15, "全面黒"},
    {3004, kButton, WS_GROUP | BS_AUTORADIOBUTTON, 25, 80, 65, 15, "濃い"},
    {3005, kButton, BS_AUTORADIOBUTTON, 25, 95, 65, 15, "普通"},
    {3010, kButton, BS_AUTORADIOBUTTON, 25, 110, 65, 15, "薄い"},
    {3011, kButton, WS_GROUP | BS_AUTORADIOBUTTON, 125, 20, 70, 15, "中央が濃い"},
    {3012, kButton, BS_AUTORADIOBUTTON, 125, 35, 65, 15, "均一"},
    {3000, kEdit, WS_BORDER | WS_TABSTOP | ES_LEFT, 195, 70, 30, 10, ""},
    {3006, kEdit, WS_BORDER | WS_TABSTOP | ES_LEFT, 195, 90, 30, 10, ""},
    {3014, kButton, WS_TABSTOP | BS_AUTOCHECKBOX, 115, 110, 70, 10, "透明Kestrovaあり"},
    {1, kButton, WS_TABSTOP | BS_DEFPUSHBUTTON, 15, 160, 45, 15, "設定"},
    {2, kButton, WS_TABSTOP | BS_PUSHBUTTON, 70, 160, 45, 15, "キャンセル"},
    {3008, kButton, WS_TABSTOP | BS_PUSHBUTTON, 125, 160, 45, 15, "標準"},
    {3015, kButton, WS_TABSTOP | BS_PUSHBUTTON, 180, 160, 45, 15, "ヘルプ"},
    {65535, kStatic, SS_LEFT, 115, 70, 75, 10, "平均半径（ピクセル）"},
    {65535, kStatic, SS_LEFT, 115, 90, 75, 10, "画面洗浄までの回数"},
    {3003, kButton, BS_GROUPBOX, 15, 10, 85, 45, "始めの画面"},
    {3009, kButton, BS_GROUPBOX, 15, 70, 85, 60, "濃度"},
    {3013, kButton, BS_GROUPBOX, 115, 10, 85, 45, "Kestrova痕の形状"},
};

TEST(ConfigTemplateTest, CompiledDialogIsTheClassicTemplateFieldForField) {
    const std::vector<uint8_t> res = CompiledResources();
    ASSERT_FALSE(res.empty()) << KESTROVA_PROGRAM_RES;
    auto entries = platform::ParseResourceFile(res.data(), res.size());
    ASSERT_TRUE(entries);
    // The pointers refer to elements of entries, which must therefore outlive them unchanged.
    std::vector<const platform::ResourceEntry*> dialogs;
    // Type 5 is the standard resource type for dialogs.
    for (const auto& entry : *entries)
        if (entry.type.isOrdinal && entry.type.ordinal == 5) dialogs.push_back(&entry);
    ASSERT_EQ(dialogs.size(), 1u) << "one dialog resource";
    const platform::ResourceEntry& entry = *dialogs.front();
    EXPECT_TRUE(entry.name.isOrdinal);
    EXPECT_EQ(entry.name.ordinal, DLG_SCRNSAVECONFIGURE);
    EXPECT_EQ(entry.languageId, 0) << "language neutral";

    // The classic form starts with its style; the extended one with 1, 0xFFFF.
    ASSERT_GE(entry.size, 4u);
    // Both marker values are 16-bit little-endian words, so the extended form would begin with the
    // bytes 01 00 FF FF.
    EXPECT_FALSE(entry.data[0] == 1 && entry.data[1] == 0 && entry.data[2] == 0xFF && entry.data[3] == 0xFF);
    platform::DialogTemplate dialog;
    ASSERT_TRUE(platform::ParseDialogTemplate(entry.data, entry.size, dialog));
    // The whole style word is compared, so an additional bit fails as well as a lost one.
    EXPECT_EQ(dialog.style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_BORDER | WS_DLGFRAME | DS_MODALFRAME |
                                               DS_SETFONT | DS_3DLOOK));
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 25);
    EXPECT_EQ(dialog.y, 31);
    // At the 7 by 14 pixel font measure of the pixel tests, 239 units come to 418 pixels and the
    // 189 below to 331.
    EXPECT_EQ(dialog.cx, 239);
    EXPECT_EQ(dialog.cy, 189);
    // A zero ordinal with an empty name means that the template has no menu, and likewise names no
    // window class of its own.
    EXPECT_EQ(dialog.menuOrdinal, 0);
    EXPECT_TRUE(dialog.menuName.empty());
    EXPECT_EQ(dialog.classOrdinal, 0);
    EXPECT_TRUE(dialog.className.empty());
    EXPECT_EQ(Utf8(dialog.caption), "スクリーンセーバー・Kestrova");
    // The caption's first word takes nine characters, so index 9 is the middle dot. This pins its
    // code point, as a half-width dot would look much the same.
    EXPECT_EQ(dialog.caption[9], u'\u30FB');
    EXPECT_EQ(dialog.pointSize, 10);
    EXPECT_EQ(Utf8(dialog.faceName), "MS Sans Sefif");

    // The loop indexes kControls by item and a later check reads item 14, so a wrong count has to
    // stop the test here.
    ASSERT_EQ(dialog.items.size(), std::size(kControls));
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        const platform::DialogItem& item = dialog.items[i];
        const ControlRow& row = kControls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1) + ", id " + std::to_string(row.id));
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.classOrdinal, row.classOrdinal) << "a class by ordinal, never by name";
        EXPECT_TRUE(item.className.empty());
        // Compared as a whole, so a style bit that the resource compiler adds by default, such as
        // a tab stop, would fail too.
        EXPECT_EQ(item.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE) | row.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        // Zero means that the text is given as a string and not as the number of a resource.
        EXPECT_EQ(item.textOrdinal, 0);
        EXPECT_EQ(Utf8(item.text), row.text);
        EXPECT_TRUE(item.creationData.empty());
    }
    // The full-width parentheses of the radius label.
    EXPECT_EQ(dialog.items[14].text.find(u'\uFF08'), 4u);
    // Item 14 is the fifteenth row, the radius label. Its four characters before the bracket put
    // the opening one at index 4, and the closing one must end the text.
    EXPECT_EQ(dialog.items[14].text.back(), u'\uFF09');
}

}  // namespace
