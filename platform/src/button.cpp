// The Button control: push buttons, check boxes, radio buttons and group
// boxes, with the automatic ones' checking on a click or the space bar.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "dialogs.h"
#include "session.h"

namespace platform {
namespace {

// An automatic radio button clears the others of its group: from the control
// with WS_GROUP at or before it up to the next control with WS_GROUP.
void CheckInGroup(Window& chosen) {
    Window* parent = WindowFor(chosen.parent);
    if (!parent) return;
    const auto& siblings = parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), chosen.handle);
    if (at == siblings.end()) return;
    auto first = at;
    while (first != siblings.begin()) {
        Window* w = WindowFor(*first);
        if (w && (w->style & WS_GROUP)) break;
        --first;
    }
    for (auto it = first; it != siblings.end(); ++it) {
        Window* w = WindowFor(*it);
        if (!w) continue;
        if (it != first && (w->style & WS_GROUP)) break;
        if (w != &chosen && ButtonType(*w) == BS_AUTORADIOBUTTON && IsRadioButton(*w))
            SendMessageA(w->handle, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A check box or radio button holds checked for any non-zero state (a
// three-state box also holds indeterminate). A radio button is a tab stop
// exactly while it is checked, so that Tab reaches a set at its checked button.
void SetCheck(Window& button, ButtonState& state, WPARAM value) {
    DWORD type = ButtonType(button);
    if (type == BS_3STATE || type == BS_AUTO3STATE)
        state.check = value >= BST_INDETERMINATE ? BST_INDETERMINATE : static_cast<UINT>(value);
    else
        state.check = value ? BST_CHECKED : BST_UNCHECKED;
    if (IsRadioButton(button)) {
        if (state.check) button.style |= WS_TABSTOP;
        else button.style &= ~static_cast<DWORD>(WS_TABSTOP);
    }
}

}  // namespace

void ClickButton(Window& button) {
    auto* state = StateOf<ButtonState>(button.handle);
    if (!state) return;
    switch (ButtonType(button)) {
        case BS_GROUPBOX: return;  // a frame, not a button
        case BS_AUTOCHECKBOX:
            SendMessageA(button.handle, BM_SETCHECK, state->check ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTORADIOBUTTON:
            SendMessageA(button.handle, BM_SETCHECK, BST_CHECKED, 0);
            CheckInGroup(button);
            break;
        default: break;
    }
    NotifyParent(button, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    if (!window) return 0;
    if (!window->builtInState) window->builtInState = std::make_shared<ButtonState>();
    auto* state = StateOf<ButtonState>(handle);
    switch (message) {
        case BM_SETCHECK: SetCheck(*window, *state, wParam); return 0;
        case BM_GETCHECK: return state->check;
        case WM_LBUTTONDOWN:
            if (ButtonType(*window) != BS_GROUPBOX) SetFocus(handle);
            return 0;
        case WM_LBUTTONUP: ClickButton(*window); return 0;
        case BM_CLICK:  // as a click of the mouse: the focus, then the click
            if (ButtonType(*window) != BS_GROUPBOX) SetFocus(handle);
            if ((window = WindowFor(handle))) ClickButton(*window);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE) ClickButton(*window);
            return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace platform
