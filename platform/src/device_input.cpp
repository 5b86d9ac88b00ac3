// Device input: the key state, and the messages queued or sent for each key,
// button, wheel turn, move and loss of focus.
#include "device_input.h"

#include "session.h"

namespace platform::device {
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

int ButtonIndex(Button button) { return static_cast<int>(button); }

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

void KeyDown(UINT virtualKey) {
    QueueKey(virtualKey, false);
    Current().keysDown[virtualKey & 0xFF] = true;
}

void KeyUp(UINT virtualKey) {
    Current().keysDown[virtualKey & 0xFF] = false;
    QueueKey(virtualKey, true);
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

void ButtonDownAgain(Button button) {
    int index = ButtonIndex(button);
    HWND target = WindowFromScreenPoint(Current().cursor);
    Window* window = WindowFor(target);
    bool wantsDoubleClicks = window && (window->windowClass.style & CS_DBLCLKS);
    Current().keysDown[kButtonKeys[index]] = true;
    QueueMouse(kButtonMessages[index][wantsDoubleClicks ? 2 : 0], HeldFlags());
}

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

bool Deactivate() {
    HWND active = Current().activeWindow;
    if (!active) return false;
    SendMessageA(active, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(active, WM_ACTIVATE, WA_INACTIVE, 0);
    SendMessageA(active, WM_ACTIVATEAPP, FALSE, 0);
    return true;
}

}  // namespace platform::device
