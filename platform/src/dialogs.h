// The dialog manager's shared state, for the files of the dialog window, the
// controls, the message box and the test API: what each built-in window
// keeps, and the operations that one of them asks of another.
#ifndef KESTROVA_PLATFORM_DIALOGS_H
#define KESTROVA_PLATFORM_DIALOGS_H

#include <windows.h>
#include <win32_test.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "session.h"

namespace platform {

// The dialog font's base units, as Windows takes them for a dialog with
// DS_SETFONT: the font's average letter width and its character height.
// Four horizontal dialog units are one average width, eight vertical ones
// one height.
struct BaseUnits {
    int x = 0;
    int y = 0;
};
BaseUnits DialogBaseUnits();
// Dialog units to pixels, rounded to the nearest as MulDiv rounds.
inline int UnitsToPixels(int units, int base, int per) {
    long long scaled = static_cast<long long>(units) * base * 2;
    long long rounded = scaled >= 0 ? (scaled + per) / (2 * per) : -((-scaled + per) / (2 * per));
    return static_cast<int>(rounded);
}
inline int HorizontalUnitsToPixels(int units) { return UnitsToPixels(units, DialogBaseUnits().x, 4); }
inline int VerticalUnitsToPixels(int units) { return UnitsToPixels(units, DialogBaseUnits().y, 8); }
inline int PixelsToHorizontalUnits(int pixels) { return UnitsToPixels(pixels, 4, DialogBaseUnits().x); }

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

DialogManager& Manager();

template <typename State>
State* StateOf(HWND handle) {
    Window* window = WindowFor(handle);
    return window && window->builtInState ? static_cast<State*>(window->builtInState.get()) : nullptr;
}

// The state of a dialog window; null for any other window.
DialogState* DialogOf(HWND handle);

inline DWORD ButtonType(const Window& window) { return window.style & BS_TYPEMASK; }
inline bool IsButton(const Window& window) { return window.windowClass.name == "Button"; }
inline bool IsPushButton(const Window& window) {
    return IsButton(window) && (ButtonType(window) == BS_PUSHBUTTON || ButtonType(window) == BS_DEFPUSHBUTTON);
}
inline bool IsRadioButton(const Window& window) {
    return IsButton(window) && (ButtonType(window) == BS_AUTORADIOBUTTON || ButtonType(window) == BS_RADIOBUTTON);
}
inline bool IsEdit(const Window& window) { return window.windowClass.name == "Edit"; }

// Marks a window to be painted again, after a change that it shows.
inline void Redraw(HWND handle) {
    if (Window* window = WindowFor(handle)) MarkForPaint(*window);
}

// A control's notification to its parent, as WM_COMMAND.
void NotifyParent(Window& control, WORD code);

// ---- Dialog windows (dialog_manager.cpp)
// Ends a modal loop after the message being handled; the posted message
// wakes a loop that is waiting.
void EndModal(HWND dialog, DialogState& state, INT_PTR result);
HWND CreateDialogWindow(const DialogTemplate& layout, HWND owner, DLGPROC procedure, bool messageBox);
void ShowDialog(HWND dialog, const DialogTemplate& layout);
// Shows a dialog window modally over its owner and returns its result; the
// owner's focus goes back to ownerFocus.
INT_PTR RunDialog(HWND dialog, HWND owner, HWND ownerFocus);
HWND FocusedChildOf(HWND dialog);
void SendCommand(HWND dialog, int id);

// ---- Controls (button.cpp, edit.cpp, static_control.cpp)
LRESULT CALLBACK ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
void ClickButton(Window& button);
LRESULT CALLBACK EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
EditState& EditStateOf(Window& window);
// Where an edit field draws its text: the sunken border of a field with
// WS_BORDER, then a margin; and the width of its text's first bytes.
constexpr int kEditBorder = 2;
constexpr int kEditMargin = 2;
int EditTextLeft(const Window& field);
int EditTextWidth(const Window& field, size_t bytes);
void SelectAll(Window& field);
LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform

#endif
