// X events as device input, without an X server: which events are input,
// which of them the program hears of, and the messages they queue.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <vector>

// Xlib last: its macros must not reach the headers above.
#include "x11_input.h"

namespace platform {
namespace {

int programDeactivations = 0;  // WM_ACTIVATEAPP with FALSE, since the window was created

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATEAPP && !wParam) ++programDeactivations;
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible, active, focused window over the whole screen, and nothing queued.
HWND CreateCover() {
    win32test::Reset(320, 200);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "Cover";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "Cover", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                  nullptr);
    win32test::RunUntilIdle();
    programDeactivations = 0;
    return window;
}

std::vector<MSG> Queued() {
    std::vector<MSG> queued;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSEWHEEL, PM_REMOVE)) queued.push_back(message);
    return queued;
}

XEvent ButtonEvent(int type, unsigned int button, POINT at) {
    XEvent event{};
    event.type = type;
    event.xbutton.button = button;
    event.xbutton.x_root = at.x;
    event.xbutton.y_root = at.y;
    return event;
}

POINT CursorNow() {
    POINT cursor{};
    GetCursorPos(&cursor);
    return cursor;
}

TEST(X11Input, ButtonsAreLeftMiddleRightAndTheWheelTurnsOnPressOnly) {
    struct Case {
        unsigned int button;
        UINT down, up;
        WPARAM downWheel;  // the wheel's delta in the high word, for the wheel's buttons
    } cases[] = {
        {Button1, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
        {Button2, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
        {Button3, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
        {Button4, WM_MOUSEWHEEL, 0, static_cast<WPARAM>(120) << 16},
        {Button5, WM_MOUSEWHEEL, 0, static_cast<WPARAM>(static_cast<WORD>(-120)) << 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HWND window = CreateCover();
        POINT at = CursorNow();  // no move before the press
        bool input = false;
        XEvent press = ButtonEvent(ButtonPress, c.button, at);
        EXPECT_TRUE(TranslateInput(press, input));
        EXPECT_TRUE(input);
        std::vector<MSG> queued = Queued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].hwnd, window);
        EXPECT_EQ(queued[0].message, c.down);
        if (c.downWheel) EXPECT_EQ(queued[0].wParam & 0xFFFF0000, c.downWheel);

        XEvent release = ButtonEvent(ButtonRelease, c.button, at);
        EXPECT_TRUE(TranslateInput(release, input));
        queued = Queued();
        ASSERT_EQ(queued.size(), c.up ? 1u : 0u);
        if (c.up) EXPECT_EQ(queued[0].message, c.up);
    }
}

TEST(X11Input, APointerMoveIsInputOnlyWhenTheCursorMoves) {
    CreateCover();
    POINT start = CursorNow();
    XEvent event{};
    event.type = MotionNotify;
    event.xmotion.x_root = start.x;
    event.xmotion.y_root = start.y;
    bool input = false;
    EXPECT_TRUE(TranslateInput(event, input));
    EXPECT_FALSE(input);
    EXPECT_TRUE(Queued().empty());

    // Beyond the screen's edge the cursor stops at it.
    event.xmotion.x_root = 1000;
    event.xmotion.y_root = 5;
    EXPECT_TRUE(TranslateInput(event, input));
    EXPECT_TRUE(input);
    std::vector<MSG> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(CursorNow().x, 319);
    EXPECT_EQ(CursorNow().y, 5);

    // Further beyond it the cursor stays where it is: no input.
    event.xmotion.x_root = 1200;
    input = false;
    EXPECT_TRUE(TranslateInput(event, input));
    EXPECT_FALSE(input);
    EXPECT_TRUE(Queued().empty());
}

TEST(X11Input, OnlyLosingTheFocusToAnotherProgramDeactivates) {
    struct Case {
        int mode, detail;
        bool deactivates;
    } cases[] = {
        {NotifyNormal, NotifyNonlinear, true},  {NotifyWhileGrabbed, NotifyAncestor, true},
        {NotifyGrab, NotifyNonlinear, false},    // our own grab starting
        {NotifyUngrab, NotifyNonlinear, false},  // and ending
        {NotifyNormal, NotifyInferior, false},   // to a window inside ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.detail);
        HWND window = CreateCover();
        XEvent event{};
        event.type = FocusOut;
        event.xfocus.mode = c.mode;
        event.xfocus.detail = c.detail;
        bool input = false;
        EXPECT_TRUE(TranslateInput(event, input));
        EXPECT_EQ(input, c.deactivates);
        EXPECT_EQ(programDeactivations, c.deactivates ? 1 : 0);
        EXPECT_EQ(GetActiveWindow(), window);  // the platform's activation stays as it was
    }
}

TEST(X11Input, OtherEventsAreNoInput) {
    CreateCover();
    for (int type : {Expose, DestroyNotify, MapNotify, ClientMessage}) {
        XEvent event{};
        event.type = type;
        bool input = false;
        EXPECT_FALSE(TranslateInput(event, input));
        EXPECT_FALSE(input);
    }
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
}  // namespace platform
