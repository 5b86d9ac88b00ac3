// A one-pixel copy right after another between the same two contexts, once
// either context is gone: the copy fails and draws nothing, as a copy with
// any stale handle does.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

namespace {

constexpr COLORREF kDesktop = RGB(1, 2, 3);
constexpr COLORREF kPainted = RGB(90, 80, 70);

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 0;  // the screen keeps what the test draws
    return DefWindowProcA(window, message, wParam, lParam);
}

class OnePixelCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32test::Reset(32, 32);
        win32test::SetDesktop([](int, int) { return kDesktop; });
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = QuietProc;
        windowClass.lpszClassName = "Quiet";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "Quiet", "", WS_POPUP | WS_VISIBLE, 0, 0, 32, 32, nullptr, nullptr, nullptr,
                                 nullptr);
        windowDc = GetDC(window);
        memoryDc = CreateCompatibleDC(windowDc);
        bitmap = CreateCompatibleBitmap(windowDc, 32, 32);
        SelectObject(memoryDc, bitmap);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) SetPixelV(memoryDc, x, y, kPainted);
        win32test::RunUntilIdle();
    }

    BOOL Copy(int x, int y) { return BitBlt(windowDc, x, y, 1, 1, memoryDc, x, y, SRCCOPY); }

    HWND window = nullptr;
    HDC windowDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
};

TEST_F(OnePixelCopyTest, FailsOnceTheSourceContextIsDeleted) {
    ASSERT_TRUE(Copy(1, 1));
    ASSERT_EQ(win32test::ScreenPixel(1, 1), kPainted);
    const COLORREF before = win32test::ScreenPixel(2, 2);
    EXPECT_TRUE(DeleteDC(memoryDc));
    EXPECT_TRUE(DeleteObject(bitmap));  // no longer selected: its pixels go

    EXPECT_FALSE(Copy(2, 2));
    EXPECT_EQ(win32test::ScreenPixel(2, 2), before);
}

TEST_F(OnePixelCopyTest, FailsOnceTheDestinationContextIsReleased) {
    ASSERT_TRUE(Copy(1, 1));
    const COLORREF before = win32test::ScreenPixel(2, 2);
    ASSERT_NE(before, kPainted);
    EXPECT_EQ(ReleaseDC(window, windowDc), 1);

    EXPECT_FALSE(Copy(2, 2));
    EXPECT_EQ(win32test::ScreenPixel(2, 2), before);
}

}  // namespace
