// The Button control: push buttons, check boxes, radio buttons and group
// boxes, with the automatic ones' checking on a click or the space bar.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "control_paint.h"
#include "dialogs.h"
#include "font.h"
#include "session.h"
#include "text_encoding.h"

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
    else state.check = value ? BST_CHECKED : BST_UNCHECKED;
    if (IsRadioButton(button)) {
        if (state.check) button.style |= WS_TABSTOP;
        else button.style &= ~static_cast<DWORD>(WS_TABSTOP);
    }
    MarkForPaint(button);
}

// The classic look: a push button raised, framed in black when it is the
// default, its caption centred; a radio button's circle or a check box's
// square at the left, the caption after it; a group box's etched frame with
// the caption on its top line. The focus rectangle goes around a caption,
// inside a push button's edge.
void PaintButton(Window& button, const ButtonState& state) {
    HWND handle = button.handle;
    DWORD type = ButtonType(button);
    bool focused = Current().focusWindow == handle;
    std::u32string caption = Cp932ToUtf32(button.text);
    Font& font = DialogFont();
    ControlPainter painter(handle);
    const int width = painter.Width(), height = painter.Height();
    const int textWidth = font.TextWidth(caption), textHeight = font.Height();
    if (type == BS_GROUPBOX) {
        constexpr int kCaptionLeft = 8;
        painter.EtchedFrame(RECT{0, textHeight / 2, width, height});
        if (caption.empty()) return;
        painter.Fill(RECT{kCaptionLeft - 2, 0, kCaptionLeft + textWidth + 2, textHeight}, kFaceColour);
        painter.Text(kCaptionLeft, 0, caption, kTextColour);
        return;
    }
    painter.Fill(RECT{0, 0, width, height}, kFaceColour);
    const int textTop = (height - textHeight) / 2;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        RECT edge{0, 0, width, height};
        if (type == BS_DEFPUSHBUTTON) {
            painter.Frame(edge, kDarkShadowColour);
            edge = RECT{1, 1, width - 1, height - 1};
        }
        painter.RaisedEdge(edge);
        painter.Text((width - textWidth) / 2, textTop, caption, kTextColour);
        if (focused) painter.FocusFrame(RECT{edge.left + 3, edge.top + 3, edge.right - 3, edge.bottom - 3});
        return;
    }
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    int markSize = radio ? 12 : 13;
    if (radio) painter.RadioMark(0, (height - markSize) / 2, state.check != BST_UNCHECKED);
    else painter.CheckMark(0, (height - markSize) / 2, state.check != BST_UNCHECKED);
    const int textLeft = markSize + 4;
    painter.Text(textLeft, textTop, caption, kTextColour);
    if (focused && !caption.empty())
        painter.FocusFrame(RECT{textLeft - 1, textTop - 1, std::min(width, textLeft + textWidth + 1),
                                std::min(height, textTop + textHeight + 1)});
}

}  // namespace

void ClickButton(Window& button) {
    auto* state = StateOf<ButtonState>(button.handle);
    if (!state) return;
    switch (ButtonType(button)) {
        case BS_GROUPBOX:
            return;  // a frame, not a button
        case BS_AUTOCHECKBOX:
            SendMessageA(button.handle, BM_SETCHECK, state->check ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        case BS_AUTORADIOBUTTON:
            SendMessageA(button.handle, BM_SETCHECK, BST_CHECKED, 0);
            CheckInGroup(button);
            break;
        default:
            break;
    }
    NotifyParent(button, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    if (!window) return 0;
    if (!window->builtInState) window->builtInState = std::make_shared<ButtonState>();
    auto* state = StateOf<ButtonState>(handle);
    switch (message) {
        case BM_SETCHECK:
            SetCheck(*window, *state, wParam);
            return 0;
        case BM_GETCHECK:
            return state->check;
        case WM_LBUTTONDOWN:
            if (ButtonType(*window) != BS_GROUPBOX) SetFocus(handle);
            return 0;
        case WM_LBUTTONUP:
            ClickButton(*window);
            return 0;
        case BM_CLICK:  // as a click of the mouse: the focus, then the click
            if (ButtonType(*window) != BS_GROUPBOX) SetFocus(handle);
            if ((window = WindowFor(handle))) ClickButton(*window);
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE) ClickButton(*window);
            return 0;
        case WM_PAINT:
            PaintButton(*window, *state);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            MarkForPaint(*window);
            return DefWindowProcA(handle, message, wParam, lParam);
        case WM_SETTEXT:
            MarkForPaint(*window);
            return DefWindowProcA(handle, message, wParam, lParam);
        default:
            return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace platform
