// Device input as the X11 display feeds it: what reaches a program's windows
// when the user switches to another program.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <utility>
#include <vector>

#include "device_input.h"

namespace {

// Opens a popup whose window procedure records the activation messages it gets, then calls
// platform::device::Deactivate and compares the record with the expected list. The record is
// shared by the tests, and each clears it once its window is set up or destroyed, because those
// steps can activate and deactivate windows too.
std::vector<std::pair<UINT, WPARAM>> activation;  // the activation messages received, with their wParam

LRESULT CALLBACK ActivationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCACTIVATE || message == WM_ACTIVATE || message == WM_ACTIVATEAPP)
        activation.emplace_back(message, wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateActiveWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ActivationProc;
    windowClass.lpszClassName = "Activation";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "Activation", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                           nullptr);
}

TEST(DeviceInputTest, DeactivationTellsTheActiveWindowInTheSystemsOrder) {
    win32test::Reset(320, 200);
    HWND window = CreateActiveWindow();
    ASSERT_EQ(GetActiveWindow(), window);
    activation.clear();

    EXPECT_TRUE(platform::device::Deactivate());
    // WA_INACTIVE is 0 like FALSE, so all three messages are expected with a wParam of 0, and the
    // vector comparison checks their order as well.
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_NCACTIVATE, FALSE},
                                                        {WM_ACTIVATE, WA_INACTIVE},
                                                        {WM_ACTIVATEAPP, FALSE}};
    EXPECT_EQ(activation, expected);
}

TEST(DeviceInputTest, DeactivationWithNoActiveWindowTellsNoOne) {
    win32test::Reset(320, 200);
    HWND window = CreateActiveWindow();
    DestroyWindow(window);
    ASSERT_EQ(GetActiveWindow(), nullptr);
    // Whatever the window received while it was created and destroyed must not count against
    // Deactivate.
    activation.clear();

    EXPECT_FALSE(platform::device::Deactivate());
    EXPECT_TRUE(activation.empty());
}

}  // namespace
