// The dialog manager: modal dialogs built from classic templates, the
// predefined Button, Edit and Static controls, dialog keyboard handling, the
// dialog item functions and the message box.
#include <windows.h>
#include <win32_test.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "call_record.h"
#include "dialog_template.h"
#include "resources.h"
#include "session.h"
#include "text_encoding.h"

namespace platform {
namespace {

// Dialog units to pixels, for the one font size the platform lays out with:
// a character cell of 8 by 16 pixels, so a dialog unit is 2 pixels each way.
constexpr int kPixelsPerUnitX = 2;
constexpr int kPixelsPerUnitY = 2;

struct DialogState {
    DLGPROC procedure = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    DialogTemplate layout;
    bool messageBox = false;
    // The push button that Enter presses: the template's default, or the
    // push button that Tab last moved the focus to.
    int templateDefaultId = IDOK;
    int defaultId = IDOK;
};

// Ends a modal loop after the message being handled; the posted message
// wakes a loop that is waiting.
void EndModal(HWND dialog, DialogState& state, INT_PTR result) {
    state.ended = true;
    state.result = result;
    PostToQueue(Current().posted, dialog, WM_NULL, 0, 0);
}

struct ButtonState {
    UINT check = BST_UNCHECKED;
};

// An edit field's selection, as byte offsets into its code page 932 text;
// the caret is at its end. Empty at the caret when nothing is selected.
struct EditState {
    size_t selectionStart = 0;
    size_t selectionEnd = 0;
    unsigned char pendingLeadByte = 0;  // the first byte of a double-byte character typed
};

// The dialogs and message boxes of the session.
struct DialogManager {
    std::vector<HWND> open;  // modal dialogs and boxes, innermost last
    std::vector<win32test::MessageBoxInfo> boxesShown;
    std::vector<win32test::MessageBoxInfo> boxesOpen;
};

DialogManager& Manager() {
    Session& session = Current();
    if (!session.dialogState) session.dialogState = std::make_shared<DialogManager>();
    return *std::static_pointer_cast<DialogManager>(session.dialogState);
}

template <typename State>
State* StateOf(HWND handle) {
    Window* window = WindowFor(handle);
    return window && window->builtInState ? static_cast<State*>(window->builtInState.get()) : nullptr;
}

DialogState* DialogOf(HWND handle) {
    Window* window = WindowFor(handle);
    if (!window || window->windowClass.name != "#32770") return nullptr;
    return StateOf<DialogState>(handle);
}

DWORD ButtonType(const Window& window) { return window.style & BS_TYPEMASK; }

bool IsButton(const Window& window) { return window.windowClass.name == "Button"; }

bool IsPushButton(const Window& window) {
    return IsButton(window) && (ButtonType(window) == BS_PUSHBUTTON || ButtonType(window) == BS_DEFPUSHBUTTON);
}

bool IsRadioButton(const Window& window) {
    return IsButton(window) && (ButtonType(window) == BS_AUTORADIOBUTTON || ButtonType(window) == BS_RADIOBUTTON);
}

bool IsEdit(const Window& window) { return window.windowClass.name == "Edit"; }

void NotifyParent(Window& control, WORD code) {
    if (Window* parent = WindowFor(control.parent))
        CallWindow(*parent, WM_COMMAND, MAKEWPARAM(control.id, code), reinterpret_cast<LPARAM>(control.handle));
}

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

size_t CharacterLength(const std::string& text, size_t start) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[start])) && start + 1 < text.size() ? 2 : 1;
}

// The start of the character before a character boundary of code page 932 text.
size_t PreviousCharacter(const std::string& text, size_t boundary) {
    size_t start = 0, previous = 0;
    while (start < boundary && start < text.size()) previous = start, start += CharacterLength(text, start);
    return previous;
}

// The last character boundary at or before a byte offset.
size_t BoundaryAtOrBefore(const std::string& text, size_t offset) {
    size_t start = 0;
    while (start < text.size() && start + CharacterLength(text, start) <= offset) start += CharacterLength(text, start);
    return std::min(start, offset);
}

// An edit field without ES_AUTOHSCROLL takes no more characters than fit in
// its width. With no font metrics here, the dialog font is taken as a
// fixed-pitch cell of 4 dialog units (two for a double-byte character), and
// the border and margins as 4 units, 2 without a border: 6 characters in a
// bordered field 30 units wide. That is what Wine's Japanese dialog font
// gives for bordered fields 10 to 80 units wide and for one without a border.
constexpr int kCellUnits = 4;

bool FitsInField(const Window& field, const std::string& text) {
    if (field.style & ES_AUTOHSCROLL) return true;
    int marginUnits = (field.style & WS_BORDER) ? 4 : 2;
    int cells = ((field.rect.right - field.rect.left) / kPixelsPerUnitX - marginUnits) / kCellUnits;
    return static_cast<int>(text.size()) <= std::max(cells, 0);  // one byte, one cell
}

EditState& EditStateOf(Window& window) {
    if (!window.builtInState) window.builtInState = std::make_shared<EditState>();
    return *static_cast<EditState*>(window.builtInState.get());
}

void SelectAll(Window& field) {
    EditState& edit = EditStateOf(field);
    edit.selectionStart = 0;
    edit.selectionEnd = field.text.size();
}

// Replaces the selection with typed bytes (empty for a deletion), as a user
// edit: a change the field has no room for is refused with EN_MAXTEXT; each
// attempt that gets that far is reported with EN_UPDATE and EN_CHANGE.
void ReplaceSelection(Window& field, const std::string& typed) {
    HWND handle = field.handle;
    EditState& edit = EditStateOf(field);
    size_t start = std::min(edit.selectionStart, field.text.size());
    size_t end = std::min(edit.selectionEnd, field.text.size());
    if (start > end) std::swap(start, end);
    std::string changed = field.text.substr(0, start) + typed + field.text.substr(end);
    if (!typed.empty() && !FitsInField(field, changed)) {
        NotifyParent(field, EN_MAXTEXT);
    } else {
        field.text = changed;
        edit.selectionStart = edit.selectionEnd = start + typed.size();
    }
    if (Window* still = WindowFor(handle)) NotifyParent(*still, EN_UPDATE);
    if (Window* still = WindowFor(handle)) NotifyParent(*still, EN_CHANGE);
}

void TypeCharacter(Window& field, unsigned char character) {
    EditState& edit = EditStateOf(field);
    if (edit.pendingLeadByte) {
        std::string pair{static_cast<char>(edit.pendingLeadByte), static_cast<char>(character)};
        edit.pendingLeadByte = 0;
        ReplaceSelection(field, pair);
    } else if (character == VK_BACK) {
        if (edit.selectionStart == edit.selectionEnd) {
            if (edit.selectionEnd == 0) return;  // nothing before the caret: no change, no notice
            edit.selectionStart = PreviousCharacter(field.text, edit.selectionEnd);
        }
        ReplaceSelection(field, "");
    } else if (IsCp932LeadByte(character)) {
        edit.pendingLeadByte = character;
    } else if (character >= 0x20 && character != 0x7F) {
        ReplaceSelection(field, std::string(1, static_cast<char>(character)));
    }  // tab, return, escape and other control characters are not text
}

// The arrow keys move the caret by a character from the selection's end,
// left and up back, right and down on, and drop the selection.
void MoveCaret(Window& field, UINT key) {
    EditState& edit = EditStateOf(field);
    size_t caret = std::min(edit.selectionEnd, field.text.size());
    if (key == VK_LEFT || key == VK_UP) {
        if (caret > 0) caret = PreviousCharacter(field.text, caret);
    } else if (key == VK_RIGHT || key == VK_DOWN) {
        if (caret < field.text.size()) caret += CharacterLength(field.text, caret);
    } else {
        return;
    }
    edit.selectionStart = edit.selectionEnd = caret;
}

// A click puts the caret between the characters nearest to it.
void PlaceCaretAt(Window& field, int screenX) {
    EditState& edit = EditStateOf(field);
    int borderUnits = (field.style & WS_BORDER) ? 2 : 1;
    int cellPixels = kCellUnits * kPixelsPerUnitX;
    int cell = (screenX - field.rect.left - borderUnits * kPixelsPerUnitX + cellPixels / 2) / cellPixels;
    size_t offset = static_cast<size_t>(std::clamp(cell, 0, static_cast<int>(field.text.size())));
    edit.selectionStart = edit.selectionEnd = BoundaryAtOrBefore(field.text, offset);
}

// A single-line edit field. Setting its text puts the caret at the start and
// is reported like an edit; the focus does not change the selection.
LRESULT CALLBACK EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    if (!window) return 0;
    EditStateOf(*window);
    switch (message) {
        case WM_SETTEXT: {
            window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            EditState& edit = EditStateOf(*window);
            edit.selectionStart = edit.selectionEnd = 0;
            NotifyParent(*window, EN_UPDATE);
            if ((window = WindowFor(handle))) NotifyParent(*window, EN_CHANGE);
            return TRUE;
        }
        case WM_CHAR: TypeCharacter(*window, static_cast<unsigned char>(wParam)); return 0;
        case WM_KEYDOWN: MoveCaret(*window, static_cast<UINT>(wParam)); return 0;
        case WM_SETFOCUS: NotifyParent(*window, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(*window, EN_KILLFOCUS); return 0;
        case WM_LBUTTONDOWN:
            PlaceCaretAt(*window, window->rect.left + static_cast<short>(LOWORD(lParam)));
            SetFocus(handle);
            return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(handle, message, wParam, lParam);
}

// The dialog window: the dialog procedure first, the default dialog handling after.
LRESULT CALLBACK DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* dialog = DialogOf(handle);
    if (dialog && dialog->procedure) {
        INT_PTR handled = dialog->procedure(handle, message, wParam, lParam);
        if (message == WM_INITDIALOG) return handled;
        if (handled) return handled;
    }
    switch (message) {
        case WM_CLOSE:
            PostMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        case WM_COMMAND:
            // A box of one OK button ends with IDOK for it and Enter, IDCANCEL for Esc.
            if (dialog && dialog->messageBox && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
                EndModal(handle, *dialog, LOWORD(wParam));
            return 0;
        default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

void RegisterDialogClasses() {
    RegisterBuiltInClass("Button", ButtonProc, CS_DBLCLKS);
    RegisterBuiltInClass("Edit", EditProc, CS_DBLCLKS);
    RegisterBuiltInClass("Static", StaticProc, 0);
    RegisterBuiltInClass("#32770", DialogWindowProc, 0);
}

const char* ClassNameFor(const DialogItem& item, std::string& named) {
    switch (item.classOrdinal) {
        case kButtonClass: return "Button";
        case kEditClass: return "Edit";
        case kStaticClass: return "Static";
        case 0: named = Utf16ToAnsi(item.className); return named.c_str();
        default: return nullptr;  // list boxes, scroll bars and combo boxes are not provided
    }
}

bool IsTabStop(HWND control) {
    Window* c = WindowFor(control);
    return c && (c->style & WS_TABSTOP) && c->visible && c->enabled;
}

std::vector<HWND> TabStops(HWND dialog) {
    std::vector<HWND> stops;
    if (Window* window = WindowFor(dialog))
        for (HWND child : window->children)
            if (IsTabStop(child)) stops.push_back(child);
    return stops;
}

// Where Tab (or Shift+Tab) goes from a control: the next (previous) tab stop
// after (before) it in the dialog's order, wrapping around. So Tab from a
// control that is no tab stop itself, such as an unchecked radio button
// that has the focus, goes on from where that control stands. Without a
// focused control of the dialog, the first (last) tab stop.
HWND NextTabStop(HWND dialog, HWND from, bool backward) {
    Window* window = WindowFor(dialog);
    if (!window || window->children.empty()) return nullptr;
    const std::vector<HWND>& children = window->children;
    const size_t count = children.size();
    size_t at = static_cast<size_t>(std::find(children.begin(), children.end(), from) - children.begin());
    if (at == count) at = backward ? 0 : count - 1;  // so that the first step lands on the first (last) child
    for (size_t step = 1; step <= count; ++step) {
        HWND candidate = children[(at + (backward ? count - step % count : step)) % count];
        if (IsTabStop(candidate)) return candidate;
    }
    return nullptr;
}

HWND FocusedChildOf(HWND dialog) {
    HWND focus = Current().focusWindow;
    return focus && focus != dialog && IsDescendant(focus, dialog) ? focus : nullptr;
}

void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Makes a push button the one that Enter presses, with the default style.
void SetDefaultButton(HWND dialog, DialogState& state, int id) {
    if (id == state.defaultId) return;
    for (int button : {state.defaultId, id}) {
        Window* w = WindowFor(GetDlgItem(dialog, button));
        if (!w || !IsPushButton(*w)) continue;
        w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (button == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    }
    state.defaultId = id;
}

// The focus as the dialog manager moves it (Tab, and the opening): an edit
// field's text is selected, so that typing replaces it; a push button becomes
// the default, and any other control gives the default back to the template's.
void FocusByNavigation(HWND dialog, HWND control) {
    Window* window = WindowFor(control);
    if (!window) return;
    if (IsEdit(*window)) SelectAll(*window);
    SetFocus(control);
    DialogState* state = DialogOf(dialog);
    if (!state || !(window = WindowFor(control))) return;
    SetDefaultButton(dialog, *state, IsPushButton(*window) ? window->id : state->templateDefaultId);
}

// The next (or previous) control of the focused one's group, wrapping within
// the group: from the control with WS_GROUP at or before it up to the next
// one with WS_GROUP. Hidden and disabled controls are passed over; labels and
// frames are not.
HWND NextInGroup(HWND dialog, HWND from, bool previous) {
    Window* window = WindowFor(dialog);
    if (!window) return nullptr;
    const std::vector<HWND>& siblings = window->children;
    auto at = std::find(siblings.begin(), siblings.end(), from);
    if (at == siblings.end()) return nullptr;
    auto hasGroup = [](HWND h) {
        Window* w = WindowFor(h);
        return w && (w->style & WS_GROUP);
    };
    auto first = at;
    while (first != siblings.begin() && !hasGroup(*first)) --first;
    auto end = first + 1;
    while (end != siblings.end() && !hasGroup(*end)) ++end;
    const size_t count = static_cast<size_t>(end - first), index = static_cast<size_t>(at - first);
    for (size_t step = 1; step < count; ++step) {
        HWND candidate = *(first + static_cast<std::ptrdiff_t>((index + (previous ? count - step : step)) % count));
        if (Window* c = WindowFor(candidate); c && c->visible && c->enabled) return candidate;
    }
    return nullptr;
}

// The arrow keys move the focus within a group; reaching an automatic radio
// button that is not checked clicks it. An edit field takes the arrows itself.
void MoveInGroup(HWND dialog, HWND focus, bool previous) {
    HWND next = NextInGroup(dialog, focus, previous);
    Window* target = WindowFor(next);
    if (!target) return;
    if (!IsRadioButton(*target)) {
        FocusByNavigation(dialog, next);
        return;
    }
    SetFocus(next);
    if ((target = WindowFor(next)) && ButtonType(*target) == BS_AUTORADIOBUTTON) {
        auto* state = StateOf<ButtonState>(next);
        if (state && state->check != BST_CHECKED) ClickButton(*target);
    }
}

// The keys that the dialog manager takes before the focused control does.
bool HandleDialogKey(HWND dialog, const MSG& message) {
    if (message.message != WM_KEYDOWN || !message.hwnd || !IsDescendant(message.hwnd, dialog)) return false;
    switch (message.wParam) {
        case VK_TAB: {
            if (HWND next = NextTabStop(dialog, FocusedChildOf(dialog), Current().keysDownForMessages[VK_SHIFT]))
                FocusByNavigation(dialog, next);
            return true;
        }
        case VK_RETURN:
            if (DialogState* state = DialogOf(dialog)) SendCommand(dialog, state->defaultId);
            return true;
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            HWND focus = FocusedChildOf(dialog);
            Window* focused = WindowFor(focus);
            if (!focused || IsEdit(*focused)) return false;
            MoveInGroup(dialog, focus, message.wParam == VK_LEFT || message.wParam == VK_UP);
            return true;
        }
        default:
            return false;
    }
}

// Runs a modal dialog's loop until it ends. A quit message ends the loop and
// is posted again for the loop outside.
void RunModalLoop(HWND dialog) {
    for (;;) {
        DialogState* state = DialogOf(dialog);
        if (!state || state->ended) return;
        MSG message;
        if (!WaitForMessage(message, MessageFilter{})) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (HandleDialogKey(dialog, message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Shows a dialog window modally over its owner and returns its result. The
// owner is active again afterwards, its focus back on the control that had
// it before (ownerFocus, taken before the dialog was made).
INT_PTR RunDialog(HWND dialog, HWND owner, HWND ownerFocus) {
    DialogManager& manager = Manager();
    Window* ownerWindow = WindowFor(owner);
    bool ownerWasEnabled = ownerWindow && ownerWindow->enabled;
    if (ownerWindow) ownerWindow->enabled = false;
    manager.open.push_back(dialog);
    RunModalLoop(dialog);
    manager.open.erase(std::remove(manager.open.begin(), manager.open.end(), dialog), manager.open.end());
    INT_PTR result = DialogOf(dialog) ? DialogOf(dialog)->result : 0;
    DestroyWindow(dialog);
    if ((ownerWindow = WindowFor(owner))) {
        if (ownerWasEnabled) ownerWindow->enabled = true;
        Current().activeWindow = owner;
        Current().focusWindow = owner;
        if (ownerFocus != owner && IsDescendant(ownerFocus, owner)) SetFocus(ownerFocus);
    }
    return result;
}

HWND CreateDialogWindow(const DialogTemplate& layout, HWND owner, DLGPROC procedure, bool messageBox) {
    RegisterDialogClasses();
    POINT origin{0, 0};
    if (Window* ownerWindow = WindowFor(owner)) origin = POINT{ownerWindow->rect.left, ownerWindow->rect.top};
    std::string caption = Utf16ToAnsi(layout.caption);
    HWND dialog = CreateWindowExA(layout.exStyle, "#32770", caption.c_str(),
                                  layout.style & ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD),
                                  origin.x + layout.x * kPixelsPerUnitX, origin.y + layout.y * kPixelsPerUnitY,
                                  layout.cx * kPixelsPerUnitX, layout.cy * kPixelsPerUnitY, owner, nullptr,
                                  ProgramInstance(), nullptr);
    Window* window = WindowFor(dialog);
    if (!window) return nullptr;
    auto state = std::make_shared<DialogState>();
    state->procedure = procedure;
    state->layout = layout;
    state->messageBox = messageBox;
    window->builtInState = state;
    bool defaultFound = false;  // the first default push button; without one, Enter gives IDOK
    for (const DialogItem& item : layout.items) {
        if (!defaultFound && item.classOrdinal == kButtonClass && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            state->templateDefaultId = state->defaultId = item.id;
            defaultFound = true;
        }
        std::string named;
        const char* className = ClassNameFor(item, named);
        std::string text = Utf16ToAnsi(item.text);
        if (!className) continue;
        CreateWindowExA(item.exStyle, className, text.c_str(), item.style | WS_CHILD, item.x * kPixelsPerUnitX,
                        item.y * kPixelsPerUnitY, item.cx * kPixelsPerUnitX, item.cy * kPixelsPerUnitY, dialog,
                        // The template's 16-bit identifier, unsigned: a label's -1 reads back as 65535.
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)),
                        ProgramInstance(), nullptr);
    }
    return dialog;
}

void ShowDialog(HWND dialog, const DialogTemplate& layout) {
    Window* window = WindowFor(dialog);
    if (!window || !(layout.style & WS_VISIBLE)) return;
    window->style |= WS_VISIBLE;
    window->visible = true;
    Current().activeWindow = dialog;
    if (!FocusedChildOf(dialog)) Current().focusWindow = dialog;
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc,
                               LPARAM initParam) {
    RecordCall([&] {
        return "DialogBoxParamA(" +
               (IS_INTRESOURCE(templateName) ? std::to_string(reinterpret_cast<uintptr_t>(templateName))
                                             : std::string(templateName ? templateName : "(null)")) +
               ")";
    });
    if (!IsProgramInstance(instance) || !IS_INTRESOURCE(templateName)) return -1;
    auto bytes = FindResourceBytes(kDialogResource, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(templateName)));
    DialogTemplate layout;
    if (!bytes || !ParseDialogTemplate(bytes->data(), bytes->size(), layout)) return -1;
    if (owner && !WindowFor(owner)) return -1;
    if (!Current().display().ShowsDialogs()) {
        std::fprintf(stderr, "kestrova: this display shows no dialogs; the settings are kept in control.ini\n");
        return -1;
    }
    owner = owner ? TopLevelOf(owner) : nullptr;

    HWND ownerFocus = Current().focusWindow;
    HWND dialog = CreateDialogWindow(layout, owner, dialogProc, false);
    if (!dialog) return -1;
    // The procedure is offered the first tab stop; when it leaves the focus
    // to the platform, the focus goes to the first tab stop after its
    // opening, which may have changed (a radio button checked, say).
    std::vector<HWND> stops = TabStops(dialog);
    HWND firstStop = stops.empty() ? nullptr : stops.front();
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), initParam) && WindowFor(dialog)) {
        stops = TabStops(dialog);
        if (!stops.empty()) FocusByNavigation(dialog, stops.front());
    }
    ShowDialog(dialog, layout);
    return RunDialog(dialog, owner, ownerFocus);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    RecordCall([&] { return "EndDialog(" + std::to_string(result) + ")"; });
    DialogState* state = DialogOf(dialog);
    if (!state) return FALSE;
    EndModal(dialog, *state, result);
    return TRUE;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* window = WindowFor(dialog);
    if (!window) return nullptr;
    for (HWND child : window->children)
        if (Window* c = WindowFor(child); c && c->id == id) return child;
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
    Window* window = WindowFor(control);
    return window && window->parent ? window->id : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    RecordCall([&] { return "SetDlgItemInt(" + std::to_string(id) + ")"; });
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    char text[16];
    if (isSigned) std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else std::snprintf(text, sizeof text, "%u", value);
    return SetWindowTextA(control, text);
}

// The number at the start of a control's text, read as the C library's
// strtoul and strtol read it (32 bits): white space skipped, then a sign,
// then decimal digits up to the first other character. Unsigned, a minus sign
// negates modulo 2^32 ("-5" gives 4294967291). It fails, giving 0, when there
// is no digit or the number is out of range: above 4294967295 in magnitude
// unsigned, outside -2147483648 to 2147483647 signed.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    RecordCall([&] { return "GetDlgItemInt(" + std::to_string(id) + ")"; });
    if (translated) *translated = FALSE;
    Window* control = WindowFor(GetDlgItem(dialog, id));
    if (!control) return 0;
    const std::string& text = control->text;
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos) return 0;
    bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+') ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9') return 0;
    unsigned long long magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + static_cast<unsigned>(text[at] - '0');
        if (magnitude > 0xFFFFFFFFull) return 0;
    }
    if (isSigned && magnitude > (negative ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(negative ? (0x100000000ull - magnitude) & 0xFFFFFFFFull : magnitude);
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordCall([&] {
        char line[64];
        std::snprintf(line, sizeof line, "SendDlgItemMessageA(%d,0x%04X,%lld)", id, message,
                      static_cast<long long>(wParam));
        return std::string(line);
    });
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    RecordCall([&] { return "IsDlgButtonChecked(" + std::to_string(id) + ")"; });
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    RecordCall("MessageBoxA");
    if (owner && !WindowFor(owner)) owner = nullptr;
    owner = owner ? TopLevelOf(owner) : nullptr;
    win32test::MessageBoxInfo info;
    info.owner = owner;
    info.caption = caption ? caption : "Error";
    info.text = text ? text : "";
    info.captionUtf8 = Cp932ToUtf8(info.caption);
    info.textUtf8 = Cp932ToUtf8(info.text);
    info.type = type;
    DialogManager& manager = Manager();
    manager.boxesShown.push_back(info);

    // A box of one OK button: the template of a dialog with that button.
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    layout.cx = 160;
    layout.cy = 60;
    layout.caption = AnsiToUtf16(info.caption);
    DialogItem ok;
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    ok.x = 55, ok.y = 40, ok.cx = 50, ok.cy = 14;
    ok.id = IDOK;
    ok.classOrdinal = kButtonClass;
    ok.text = u"OK";
    layout.items.push_back(ok);
    HWND ownerFocus = Current().focusWindow;
    HWND box = CreateDialogWindow(layout, owner, nullptr, true);
    if (!box) return 0;
    if (HWND button = GetDlgItem(box, IDOK)) SetFocus(button);
    ShowDialog(box, layout);
    manager.boxesOpen.push_back(info);
    INT_PTR result = RunDialog(box, owner, ownerFocus);
    Manager().boxesOpen.pop_back();
    return static_cast<int>(result);
}

}  // extern "C"

namespace win32test {

namespace {

HWND OpenControl(int id) { return GetDlgItem(OpenDialog(), id); }

}  // namespace

HWND OpenDialog() {
    DialogManager& manager = Manager();
    return manager.open.empty() ? nullptr : manager.open.back();
}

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

void TypeInto(HWND control, const std::string& text) {
    for (char c : text) PostToQueue(Current().posted, control, WM_CHAR, static_cast<unsigned char>(c), 1);
}

}  // namespace

void TypeText(int id, const std::string& text) {
    HWND control = OpenControl(id);
    Window* field = WindowFor(control);
    if (!field) return;
    SetFocus(control);
    if ((field = WindowFor(control)) && IsEdit(*field)) {
        EditState& edit = EditStateOf(*field);
        edit.selectionStart = edit.selectionEnd = field->text.size();
    }
    TypeInto(control, text);
}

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

UINT ControlCheck(int id) {
    HWND control = OpenControl(id);
    return control ? static_cast<UINT>(SendMessageA(control, BM_GETCHECK, 0, 0)) : 0;
}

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

void PressMessageBoxOk() {
    HWND box = OpenDialog();
    DialogState* state = DialogOf(box);
    if (state && state->messageBox) SendCommand(box, IDOK);
}

}  // namespace win32test
