// The dialog manager: modal dialogs built from classic templates, their
// keyboard handling (Tab, the arrows in a group, Enter and Esc) and the
// dialog item functions.
#include <windows.h>
#include <win32_test.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "call_record.h"
#include "dialog_template.h"
#include "control_paint.h"
#include "dialogs.h"
#include "font.h"
#include "resources.h"
#include "session.h"
#include "text_encoding.h"

namespace platform {

// Ends a modal loop after the message being handled; the posted message
// wakes a loop that is waiting.
void EndModal(HWND dialog, DialogState& state, INT_PTR result) {
    state.ended = true;
    state.result = result;
    PostToQueue(Current().posted, dialog, WM_NULL, 0, 0);
}

DialogManager& Manager() {
    Session& session = Current();
    if (!session.dialogState) session.dialogState = std::make_shared<DialogManager>();
    return *std::static_pointer_cast<DialogManager>(session.dialogState);
}

DialogState* DialogOf(HWND handle) {
    Window* window = WindowFor(handle);
    if (!window || window->windowClass.name != "#32770") return nullptr;
    return StateOf<DialogState>(handle);
}

void NotifyParent(Window& control, WORD code) {
    if (Window* parent = WindowFor(control.parent))
        CallWindow(*parent, WM_COMMAND, MAKEWPARAM(control.id, code), reinterpret_cast<LPARAM>(control.handle));
}

BaseUnits DialogBaseUnits() {
    static const BaseUnits units = [] {
        Font& font = DialogFont();
        return BaseUnits{font.AverageLetterWidth(), font.Height()};
    }();
    return units;
}

HWND FocusedChildOf(HWND dialog) {
    HWND focus = Current().focusWindow;
    return focus && focus != dialog && IsDescendant(focus, dialog) ? focus : nullptr;
}

void SendCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

namespace {

// The dialog window: the dialog procedure first, the default dialog handling after.
LRESULT CALLBACK DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* dialog = DialogOf(handle);
    if (dialog && dialog->procedure) {
        INT_PTR handled = dialog->procedure(handle, message, wParam, lParam);
        if (message == WM_INITDIALOG) return handled;
        if (handled) return handled;
    }
    switch (message) {
        case WM_PAINT: {
            // The face colour, inside the raised edge of a modal frame.
            ControlPainter painter(handle);
            RECT client{0, 0, painter.Width(), painter.Height()};
            painter.Fill(client, kFaceColour);
            if (dialog && (dialog->layout.style & DS_MODALFRAME)) painter.RaisedEdge(client);
            return 0;
        }
        case WM_CLOSE:
            PostMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        case WM_COMMAND:
            // A box of one OK button ends with IDOK for it and Enter, IDCANCEL for Esc.
            if (dialog && dialog->messageBox && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
                EndModal(handle, *dialog, LOWORD(wParam));
            return 0;
        default:
            return DefWindowProcA(handle, message, wParam, lParam);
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
        case kButtonClass:
            return "Button";
        case kEditClass:
            return "Edit";
        case kStaticClass:
            return "Static";
        case 0:
            named = Utf16ToAnsi(item.className);
            return named.c_str();
        default:
            return nullptr;  // list boxes, scroll bars and combo boxes are not provided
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

// Makes a push button the one that Enter presses, with the default style.
void SetDefaultButton(HWND dialog, DialogState& state, int id) {
    if (id == state.defaultId) return;
    for (int button : {state.defaultId, id}) {
        Window* w = WindowFor(GetDlgItem(dialog, button));
        if (!w || !IsPushButton(*w)) continue;
        w->style = (w->style & ~static_cast<DWORD>(BS_TYPEMASK)) | (button == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        MarkForPaint(*w);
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
        // A dialog that no input can ever reach (the headless display with
        // nothing scheduled) would wait for ever: the loop gives up, so that
        // a test fails alone and the start-up ends the run with this line.
        if (!MessageCanArrive(MessageFilter{}))
            throw win32test::LoopStalled(
                "no input can come to the dialog on the headless display; "
                "it runs on X11 (DISPLAY)");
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

}  // namespace

// Shows a dialog window modally over its owner and returns its result. The
// owner is active again afterwards, its focus back on the control that had
// it before (ownerFocus, taken before the dialog was made).
INT_PTR RunDialog(HWND dialog, HWND owner, HWND ownerFocus) {
    DialogManager& manager = Manager();
    Window* ownerWindow = WindowFor(owner);
    bool ownerWasEnabled = ownerWindow && ownerWindow->enabled;
    if (ownerWindow) ownerWindow->enabled = false;
    manager.open.push_back(dialog);
    try {
        RunModalLoop(dialog);
    } catch (const win32test::LoopStalled&) {
        // The dialog goes as if it had ended, so that the platform is whole
        // for whatever handles the stall.
        manager.open.erase(std::remove(manager.open.begin(), manager.open.end(), dialog), manager.open.end());
        DestroyWindow(dialog);
        if ((ownerWindow = WindowFor(owner)) && ownerWasEnabled) ownerWindow->enabled = true;
        throw;
    }
    manager.open.erase(std::remove(manager.open.begin(), manager.open.end(), dialog), manager.open.end());
    INT_PTR result = DialogOf(dialog) ? DialogOf(dialog)->result : 0;
    DestroyWindow(dialog);
    if ((ownerWindow = WindowFor(owner))) {
        if (ownerWasEnabled) ownerWindow->enabled = true;
        Current().activeWindow = owner;
        Current().focusWindow = owner;
        if (ownerFocus != owner && IsDescendant(ownerFocus, owner)) SetFocus(ownerFocus);
        // A dialog under a box that is gone shows itself again where the box was.
        if (Window* ownerDialog = DialogOf(owner) ? WindowFor(owner) : nullptr) {
            MarkForPaint(*ownerDialog);
            for (HWND child : ownerDialog->children) Redraw(child);
        }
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
                                  origin.x + HorizontalUnitsToPixels(layout.x),
                                  origin.y + VerticalUnitsToPixels(layout.y), HorizontalUnitsToPixels(layout.cx),
                                  VerticalUnitsToPixels(layout.cy), owner, nullptr, ProgramInstance(), nullptr);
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
        CreateWindowExA(item.exStyle, className, text.c_str(), item.style | WS_CHILD, HorizontalUnitsToPixels(item.x),
                        VerticalUnitsToPixels(item.y), HorizontalUnitsToPixels(item.cx), VerticalUnitsToPixels(item.cy),
                        dialog,
                        // The template's 16-bit identifier, unsigned: a label's -1 reads back as 65535.
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), ProgramInstance(), nullptr);
    }
    return dialog;
}

void ShowDialog(HWND dialog, const DialogTemplate& layout) {
    Window* window = WindowFor(dialog);
    if (!window || !(layout.style & WS_VISIBLE)) return;
    window->style |= WS_VISIBLE;
    window->visible = true;
    MarkForPaint(*window);
    for (HWND child : window->children) Redraw(child);
    Current().activeWindow = dialog;
    if (!FocusedChildOf(dialog)) Current().focusWindow = dialog;
}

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

}  // extern "C"
