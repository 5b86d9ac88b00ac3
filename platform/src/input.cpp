// Keyboard and mouse input as tests queue it: the messages that the platform
// would queue for the same input, to the same windows.
#include <windows.h>
#include <win32_test.h>

#include "session.h"

using namespace platform;

namespace {

bool AcceptsInput(HWND handle) {
    Window* top = WindowFor(TopLevelOf(handle));
    return top && top->enabled;
}

LPARAM KeyData(UINT key, bool up, bool alt) {
    DWORD data = 1;              // repeat count
    data |= (key & 0xFF) << 16;  // stands in for the scan code
    if (alt) data |= 1u << 29;   // context code: Alt held
    if (up) data |= (1u << 30) | (1u << 31);
    return static_cast<LPARAM>(data);
}

// The focus window, or the active window when none has the focus.
HWND KeyboardTarget() {
    Session& session = Current();
    return session.focusWindow ? session.focusWindow : session.activeWindow;
}

// With no focus window, the active window gets the keys as system keys.
void QueueKey(UINT key, bool up) {
    Session& session = Current();
    HWND target = KeyboardTarget();
    bool alt = session.keysDown[VK_MENU] || key == VK_MENU;
    bool system = alt || !session.focusWindow;
    if (!target || !AcceptsInput(target)) return;
    UINT message = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    PostToQueue(session.input, target, message, key, KeyData(key, up, alt));
}

constexpr UINT kButtonMessages[3][3] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};
constexpr WPARAM kButtonFlags[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
constexpr UINT kButtonKeys[3] = {0x01, 0x02, 0x04};  // the buttons' virtual keys

int ButtonIndex(win32test::Button button) { return static_cast<int>(button); }

// Button flags held now, and Shift and Ctrl, as mouse messages carry them.
WPARAM HeldFlags() {
    Session& session = Current();
    WPARAM flags = 0;
    for (int i = 0; i < 3; ++i)
        if (session.keysDown[kButtonKeys[i]]) flags |= kButtonFlags[i];
    if (session.keysDown[VK_SHIFT]) flags |= MK_SHIFT;
    if (session.keysDown[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

void QueueMouse(UINT message, WPARAM flags) {
    Session& session = Current();
    HWND target = WindowFromScreenPoint(session.cursor);
    if (!target || !AcceptsInput(target)) return;
    Window* window = WindowFor(target);
    LPARAM position = MAKELPARAM(session.cursor.x - window->rect.left, session.cursor.y - window->rect.top);
    PostToQueue(session.input, target, message, flags, position);
}

}  // namespace

namespace win32test {

void KeyDown(UINT virtualKey) {
    QueueKey(virtualKey, false);
    Current().keysDown[virtualKey & 0xFF] = true;
}

void KeyUp(UINT virtualKey) {
    Current().keysDown[virtualKey & 0xFF] = false;
    QueueKey(virtualKey, true);
}

void PressKey(UINT virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void ButtonDown(Button button) {
    int index = ButtonIndex(button);
    Current().keysDown[kButtonKeys[index]] = true;
    QueueMouse(kButtonMessages[index][0], HeldFlags());
}

void ButtonUp(Button button) {
    int index = ButtonIndex(button);
    Current().keysDown[kButtonKeys[index]] = false;
    QueueMouse(kButtonMessages[index][1], HeldFlags());
}

void Click(Button button) {
    ButtonDown(button);
    ButtonUp(button);
}

// The second press of a double-click is a double-click message only for
// windows whose class asks for them.
void DoubleClick(Button button) {
    Click(button);
    int index = ButtonIndex(button);
    HWND target = WindowFromScreenPoint(Current().cursor);
    Window* window = WindowFor(target);
    bool wantsDoubleClicks = window && (window->windowClass.style & CS_DBLCLKS);
    Current().keysDown[kButtonKeys[index]] = true;
    QueueMouse(kButtonMessages[index][wantsDoubleClicks ? 2 : 0], HeldFlags());
    ButtonUp(button);
}

// The wheel turns for the window with the focus.
void Wheel(int delta) {
    Session& session = Current();
    HWND target = KeyboardTarget();
    if (!target || !AcceptsInput(target)) return;
    WPARAM wParam = (static_cast<WPARAM>(static_cast<WORD>(delta)) << 16) | HeldFlags();
    PostToQueue(session.input, target, WM_MOUSEWHEEL, wParam, MAKELPARAM(session.cursor.x, session.cursor.y));
}

void MoveCursor(int x, int y) {
    Current().cursor = ClampToScreen(x, y);
    QueueMouse(WM_MOUSEMOVE, HeldFlags());
}

}  // namespace win32test
