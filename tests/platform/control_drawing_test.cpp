// How the controls lay out and draw their text: labels broken into lines as
// DrawText breaks words, and an edit field's caret where a click put it.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <string>
#include <vector>

#include "control_paint.h"
#include "dialogs.h"
#include "fixtures.h"
#include "font.h"

extern "C" const unsigned char fixture_resources[];
extern "C" const unsigned char fixture_resources_end[];

namespace {

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
    }
    return out;
}

// Each case's width is that of a text that must just fit, less `less` pixels.
TEST(WrapTextTest, BreaksAfterSpacesAndBetweenJapaneseCharacters) {
    struct Case {
        const char32_t* text;
        const char32_t* widthOf;
        int less;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {U"平均半径（ピクセル）", U"平均半径（ピクセル）", 0, {"平均半径（ピクセル）"}},  // just fits
        // A closing bracket takes the character before it to the next line.
        {U"平均半径（ピクセル）", U"平均半径（ピクセル）", 1, {"平均半径（ピクセ", "ル）"}},
        {U"one two three", U"one two th", 0, {"one two", "three"}},  // at the space, which goes
        {U"one two three", U"one two three", 0, {"one two three"}},
        {U"abcdefghij", U"abcd", 0, {"abcd", "efgh", "ij"}},  // a word wider than the line
        {U"透明Kestrovaあり", U"透明Kestrova", 0, {"透明Kestrova", "あり"}},
        {U"透明Kestrovaあり", U"Kestro", 0, {"透明", "Kestro", "vaあり"}},  // a Latin word too long
        {U"透明Kestrovaあり", U"Kestrovaあ", 0, {"透明", "Kestrovaあ", "り"}},
        {U"a\nb", U"abc", 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        const int width = platform::DialogFont().TextWidth(c.widthOf) - c.less;
        std::vector<std::string> lines;
        for (const auto& line : platform::WrapText(c.text, width)) lines.push_back(Utf8(line));
        EXPECT_EQ(lines, c.lines) << Utf8(c.text) << " in " << width << " pixels";
    }
}

class EditDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32test::Reset(640, 480);
        win32test::UseResources(fixture_resources, static_cast<size_t>(fixture_resources_end - fixture_resources));
    }
};

INT_PTR CALLBACK EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, 0);
    return message == WM_COMMAND;
}

// A click between two characters puts the caret there: the next character
// typed goes in between, and the caret is drawn as a dark line at that place.
TEST_F(EditDrawingTest, AClickPlacesTheCaretBetweenTheNearestCharacters) {
    const int cell = platform::DialogFont().GlyphOf(U'1').advance;
    std::string typed;
    std::vector<int> darkColumns;
    RECT field{};
    win32test::WhenIdle([&] {
        HWND edit = GetDlgItem(win32test::OpenDialog(), ID_FIRST_EDIT);
        SetWindowTextA(edit, "1234");
        GetWindowRect(edit, &field);
        // Nearer the boundary after "12" than any other.
        const int textLeft = field.left + platform::kEditBorder + platform::kEditMargin;
        win32test::MoveCursor(textLeft + 2 * cell + cell / 3, (field.top + field.bottom) / 2);
        win32test::Click();
        win32test::WhenIdle([&, textLeft] {
            // Columns dark from the text's top to its bottom, inside the border.
            const int height = platform::DialogFont().Height();
            for (int x = field.left + 2; x < field.right - 2; ++x) {
                int dark = 0;
                for (int y = field.top + 2; y < field.bottom - 2; ++y) dark += win32test::ScreenPixel(x, y) == 0;
                if (dark >= height) darkColumns.push_back(x - textLeft);
            }
            PostMessageA(GetFocus(), WM_CHAR, 'x', 1);
            win32test::WhenIdle([&] {
                typed = win32test::ControlText(ID_FIRST_EDIT);
                win32test::PressKey(VK_ESCAPE);
            });
        });
    });
    DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(DLG_FIXTURE), nullptr, EndOnCommand, 0);
    EXPECT_EQ(typed, "12x34");
    EXPECT_EQ(darkColumns, std::vector<int>{2 * cell});
}

}  // namespace
