// The platform's one case folding: A to Z alone, wherever it ignores case.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <string>
#include <vector>

#include "ascii.h"

namespace {

TEST(AsciiCaseTest, OnlyTheLettersAToZFold) {
    const struct {
        char in;
        char out;
    } cases[] = {
        {'A', 'a'},
        {'M', 'm'},
        {'Z', 'z'},
        // Their neighbours, which a fold by setting bit 0x20 would change.
        {'@', '@'},
        {'[', '['},
        {'`', '`'},
        {'{', '{'},
        {'a', 'a'},
        {'z', 'z'},
        {'0', '0'},
        // Bytes above 0x7F, the lead and trail bytes of code page 932 among them.
        {'\x81', '\x81'},
        {'\xC1', '\xC1'},
        {'\xE1', '\xE1'},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::FoldAsciiLetter(c.in), c.out) << "byte " << int(c.in & 0xFF);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Class names are found whatever the case of their letters, and only so.
TEST(AsciiCaseTest, ClassNamesMatchWithTheirLettersInEitherCase) {
    win32test::Reset(320, 200);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "Probe[Class]";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    windowClass.lpszClassName = "PROBE[CLASS]";
    EXPECT_EQ(RegisterClassA(&windowClass), 0) << "the same name in capitals";

    const struct {
        const char* name;
        bool found;
    } cases[] = {{"probe[class]", true}, {"pRoBe[ClAsS]", true}, {"probe{class}", false}, {"probe[class", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = CreateWindowExA(0, c.name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(window != nullptr, c.found);
        if (window) DestroyWindow(window);
    }
}

std::vector<WPARAM> characters;
LRESULT CALLBACK CharacterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) characters.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A letter key makes its small letter, and its capital with shift held.
TEST(AsciiCaseTest, LetterKeysMakeSmallLettersUnlessShifted) {
    win32test::Reset(320, 200);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CharacterProc;
    windowClass.lpszClassName = "Characters";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "Characters", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    win32test::RunUntilIdle();
    characters.clear();

    for (UINT key : {'A', 'Z'}) win32test::PressKey(key);
    win32test::KeyDown(VK_SHIFT);
    for (UINT key : {'A', 'Z'}) win32test::PressKey(key);
    win32test::KeyUp(VK_SHIFT);
    win32test::RunUntilIdle();

    EXPECT_EQ(characters, (std::vector<WPARAM>{'a', 'z', 'A', 'Z'}));
    DestroyWindow(window);
}

}  // namespace
