// The Edit control, single-line: code page 932 text with a selection and
// caret, typing, Backspace, the arrows, and a click that places the caret.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "control_paint.h"
#include "dialogs.h"
#include "font.h"
#include "session.h"
#include "text_encoding.h"

namespace platform {
namespace {

size_t CharacterLength(const std::string& text, size_t start) {
    return IsCp932LeadByte(static_cast<unsigned char>(text[start])) && start + 1 < text.size() ? 2 : 1;
}

// The start of the character before a character boundary of code page 932 text.
size_t PreviousCharacter(const std::string& text, size_t boundary) {
    size_t start = 0, previous = 0;
    while (start < boundary && start < text.size()) previous = start, start += CharacterLength(text, start);
    return previous;
}

// An edit field without ES_AUTOHSCROLL takes no more characters than fit in
// its width. The rule counts in dialog units: a character cell of 4 units
// (two for a double-byte character), and the border and margins as 4 units,
// 2 without a border: 6 characters in a bordered field 30 units wide. That
// is what Wine's Japanese dialog font gives for bordered fields 10 to 80
// units wide and for one without a border.
constexpr int kCellUnits = 4;

bool FitsInField(const Window& field, const std::string& text) {
    if (field.style & ES_AUTOHSCROLL) return true;
    int marginUnits = (field.style & WS_BORDER) ? 4 : 2;
    int cells = (PixelsToHorizontalUnits(field.rect.right - field.rect.left) - marginUnits) / kCellUnits;
    return static_cast<int>(text.size()) <= std::max(cells, 0);  // one byte, one cell
}

}  // namespace

EditState& EditStateOf(Window& window) {
    if (!window.builtInState) window.builtInState = std::make_shared<EditState>();
    return *static_cast<EditState*>(window.builtInState.get());
}

void SelectAll(Window& field) {
    EditState& edit = EditStateOf(field);
    edit.selectionStart = 0;
    edit.selectionEnd = field.text.size();
    MarkForPaint(field);
}

namespace {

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
// left and up back, right and down on, Home and End to the ends of the
// text; each drops the selection. Delete removes the selection, or else the
// character after the caret.
void PressKey(Window& field, UINT key) {
    EditState& edit = EditStateOf(field);
    size_t caret = std::min(edit.selectionEnd, field.text.size());
    if (key == VK_LEFT || key == VK_UP) {
        if (caret > 0) caret = PreviousCharacter(field.text, caret);
    } else if (key == VK_RIGHT || key == VK_DOWN) {
        if (caret < field.text.size()) caret += CharacterLength(field.text, caret);
    } else if (key == VK_HOME) {
        caret = 0;
    } else if (key == VK_END) {
        caret = field.text.size();
    } else if (key == VK_DELETE) {
        if (edit.selectionStart == edit.selectionEnd) {
            if (caret >= field.text.size()) return;  // nothing after the caret: no change, no notice
            edit.selectionEnd = caret + CharacterLength(field.text, caret);
        }
        ReplaceSelection(field, "");
        return;
    } else {
        return;
    }
    edit.selectionStart = edit.selectionEnd = caret;
}

// White inside a sunken edge, the text from the left margin, and while the
// field has the focus its selection in the selection colours, or else the
// caret: a line as high as the text, just before the character after it.
void PaintField(Window& field) {
    const EditState& edit = EditStateOf(field);
    bool focused = Current().focusWindow == field.handle;
    ControlPainter painter(field.handle);
    RECT inside{0, 0, painter.Width(), painter.Height()};
    if (field.style & WS_BORDER) {
        painter.SunkenEdge(inside);
        inside = RECT{kEditBorder, kEditBorder, inside.right - kEditBorder, inside.bottom - kEditBorder};
    }
    painter.Fill(inside, kWindowColour);
    const int height = DialogFont().Height();
    const int top = inside.top + std::max(0, static_cast<int>(inside.bottom - inside.top) - height) / 2;
    const int left = EditTextLeft(field);
    size_t start = std::min({edit.selectionStart, edit.selectionEnd, field.text.size()});
    size_t end = std::min(std::max(edit.selectionStart, edit.selectionEnd), field.text.size());
    if (!focused) start = end = 0;
    const std::string_view text(field.text);
    int x = left + painter.Text(left, top, Cp932ToUtf32(text.substr(0, start)), kTextColour);
    if (end > start) {
        std::u32string selected = Cp932ToUtf32(text.substr(start, end - start));
        int width = DialogFont().TextWidth(selected);
        painter.Fill(RECT{x, top, x + width, top + height}, kSelectionColour);
        x += painter.Text(x, top, selected, kSelectedTextColour);
    }
    painter.Text(x, top, Cp932ToUtf32(text.substr(end)), kTextColour);
    if (focused && start == end) {
        int caret = left + EditTextWidth(field, std::min(edit.selectionEnd, field.text.size()));
        painter.Fill(RECT{caret, top, caret + 1, top + height}, kTextColour);
    }
}

// A click puts the caret at the character boundary nearest to it, as the
// field draws its text.
void PlaceCaretAt(Window& field, int screenX) {
    EditState& edit = EditStateOf(field);
    int x = screenX - field.rect.left - EditTextLeft(field);
    size_t best = 0;
    int bestDistance = std::abs(x);
    for (size_t at = 0; at < field.text.size();) {
        at += CharacterLength(field.text, at);
        int distance = std::abs(x - EditTextWidth(field, at));
        if (distance < bestDistance) best = at, bestDistance = distance;
    }
    edit.selectionStart = edit.selectionEnd = best;
}

}  // namespace

int EditTextLeft(const Window& field) { return ((field.style & WS_BORDER) ? kEditBorder : 0) + kEditMargin; }

int EditTextWidth(const Window& field, size_t bytes) {
    return DialogFont().TextWidth(Cp932ToUtf32(std::string_view(field.text).substr(0, bytes)));
}

// A single-line edit field. Setting its text puts the caret at the start and
// is reported like an edit; the focus does not change the selection.
LRESULT CALLBACK EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    if (!window) return 0;
    EditStateOf(*window);
    switch (message) {
        case WM_PAINT:
            PaintField(*window);
            return 0;
        case WM_SETTEXT: {
            window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            EditState& edit = EditStateOf(*window);
            edit.selectionStart = edit.selectionEnd = 0;
            MarkForPaint(*window);
            NotifyParent(*window, EN_UPDATE);
            if ((window = WindowFor(handle))) NotifyParent(*window, EN_CHANGE);
            return TRUE;
        }
        case WM_CHAR:
            TypeCharacter(*window, static_cast<unsigned char>(wParam));
            break;
        case WM_KEYDOWN:
            PressKey(*window, static_cast<UINT>(wParam));
            break;
        case WM_SETFOCUS:
            MarkForPaint(*window);
            NotifyParent(*window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            MarkForPaint(*window);
            NotifyParent(*window, EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            PlaceCaretAt(*window, window->rect.left + static_cast<short>(LOWORD(lParam)));
            MarkForPaint(*window);
            SetFocus(handle);
            return 0;
        default:
            return DefWindowProcA(handle, message, wParam, lParam);
    }
    Redraw(handle);  // after typing or a key: the text or the caret moved
    return 0;
}

}  // namespace platform
