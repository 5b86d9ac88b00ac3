// The test API's view of dialogs: the open dialog and message box, its
// controls' text and checks, and typing and clicking into it.
#include <windows.h>
#include <win32_test.h>

#include "dialogs.h"
#include "session.h"
#include "text_encoding.h"

using namespace platform;

namespace win32test {

namespace {

HWND OpenControl(int id) { return GetDlgItem(OpenDialog(), id); }

}  // namespace

// The innermost dialog or message box: RunDialog lists both in the same vector, so a box over a
// dialog hides that dialog here.
HWND OpenDialog() {
    DialogManager& manager = Manager();
    return manager.open.empty() ? nullptr : manager.open.back();
}

// Position, size and style come from the parsed template, so they are in dialog units, not the
// window's pixels. A handle that is no dialog gives a default DialogInfo.
DialogInfo DescribeDialog(HWND dialog) {
    DialogInfo info;
    DialogState* state = DialogOf(dialog);
    Window* window = WindowFor(dialog);
    if (!state || !window) return info;
    info.caption = Utf16ToUtf8(state->layout.caption);
    info.owner = window->owner;
    info.style = state->layout.style;
    info.x = state->layout.x;
    info.y = state->layout.y;
    info.cx = state->layout.cx;
    info.cy = state->layout.cy;
    info.pointSize = state->layout.pointSize;
    info.faceName = Utf16ToUtf8(state->layout.faceName);
    // The signed cast turns a label's 65535 back into the template's -1.
    for (HWND child : window->children)
        if (Window* c = WindowFor(child)) info.controlIds.push_back(static_cast<int16_t>(c->id));
    return info;
}

void ClickControl(int id) {
    Window* control = WindowFor(OpenControl(id));
    if (!control) return;
    MoveCursor((control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2);
    Click(Button::Left);
}

namespace {

// Posts one WM_CHAR per byte, so the text changes only once a message loop dispatches them. A
// double-byte character takes two messages, which TypeCharacter joins through pendingLeadByte.
void TypeInto(HWND control, const std::string& text) {
    for (char c : text) PostToQueue(Current().posted, control, WM_CHAR, static_cast<unsigned char>(c), 1);
}

}  // namespace

void TypeText(int id, const std::string& text) {
    HWND control = OpenControl(id);
    Window* field = WindowFor(control);
    if (!field) return;
    SetFocus(control);
    // Looked up again because SetFocus can run the dialog procedure through EN_SETFOCUS, which may
    // destroy the control.
    if ((field = WindowFor(control)) && IsEdit(*field)) {
        EditState& edit = EditStateOf(*field);
        edit.selectionStart = edit.selectionEnd = field->text.size();
    }
    TypeInto(control, text);
}

// The first character typed replaces the selected text; an empty string posts nothing and leaves
// the old text selected.
void ReplaceText(int id, const std::string& text) {
    HWND control = OpenControl(id);
    Window* field = WindowFor(control);
    if (!field) return;
    SetFocus(control);
    if ((field = WindowFor(control)) && IsEdit(*field)) SelectAll(*field);
    TypeInto(control, text);
}

std::string ControlText(int id) {
    Window* control = WindowFor(OpenControl(id));
    return control ? control->text : std::string();
}

// 0 means either unchecked or no such control.
UINT ControlCheck(int id) {
    HWND control = OpenControl(id);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

// 0 also when the dialog itself holds the focus.
int FocusedControlId() {
    HWND dialog = OpenDialog();
    HWND focus = dialog ? FocusedChildOf(dialog) : nullptr;
    return focus ? GetDlgCtrlID(focus) : 0;
}

bool OpenMessageBox(MessageBoxInfo* info) {
    DialogManager& manager = Manager();
    if (manager.boxesOpen.empty()) return false;
    if (info) *info = manager.boxesOpen.back();
    return true;
}

std::vector<MessageBoxInfo> MessageBoxesShown() { return Manager().boxesShown; }

// Only marks the box as ended; RunDialog destroys it once its modal loop returns.
void PressMessageBoxOk() {
    HWND box = OpenDialog();
    DialogState* state = DialogOf(box);
    if (state && state->messageBox) SendCommand(box, IDOK);
}

}  // namespace win32test
