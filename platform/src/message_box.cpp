// The message box: a modal dialog of its text and one OK button, owned by
// the given window's top-level window.
#include <windows.h>
#include <win32_test.h>

#include <algorithm>
#include <string>

#include "call_record.h"
#include "control_paint.h"
#include "dialog_template.h"
#include "dialogs.h"
#include "font.h"
#include "session.h"
#include "text_encoding.h"

using namespace platform;

extern "C" {

// Records the box for tests, builds a dialog template in memory from the measured text, and runs
// it modally until it yields a result. Text is measured in pixels with the dialog font, but the
// template holds dialog units, so sizes and positions are converted on the way. The box is listed
// in boxesShown from the start and in boxesOpen only while its dialog runs.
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

    // A box of its text and one OK button below it: the template of a
    // dialog of the size they need, centred over its owner (the screen
    // without one).
    Font& font = DialogFont();
    int textWidth = 0, lines = 0;
    for (const std::u32string& line : WrapText(Cp932ToUtf32(info.text), 1 << 20)) {
        textWidth = std::max(textWidth, font.TextWidth(line));
        ++lines;
    }
    BaseUnits units = DialogBaseUnits();
    // Both conversions round up so that the text is not cut off. With a base unit of 6, 100 pixels
    // become 67 units; rounding down would give 66, which is only 99 pixels.
    auto toUnitsX = [&](int pixels) { return (pixels * 4 + units.x - 1) / units.x; };
    auto toUnitsY = [&](int pixels) { return (pixels * 8 + units.y - 1) / units.y; };
    constexpr int kMargin = 10, kButtonWidth = 50, kButtonHeight = 14;  // dialog units
    const int textCx = toUnitsX(textWidth), textCy = toUnitsY(lines * font.Height());
    DialogTemplate layout;
    layout.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    layout.cx = static_cast<int16_t>(std::max(textCx, kButtonWidth) + 2 * kMargin);
    // The three margins lie above the text, between text and button, and below the button.
    layout.cy = static_cast<int16_t>(textCy + kButtonHeight + 3 * kMargin);
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (Window* ownerWindow = WindowFor(owner))
        area = RECT{0, 0, ownerWindow->rect.right - ownerWindow->rect.left,
                    ownerWindow->rect.bottom - ownerWindow->rect.top};
    // The position is relative to the area's top-left corner. A box larger than its owner starts
    // at 0 instead of a negative offset.
    layout.x = static_cast<int16_t>(toUnitsX(std::max<int>(0, (area.right - HorizontalUnitsToPixels(layout.cx)) / 2)));
    layout.y = static_cast<int16_t>(toUnitsY(std::max<int>(0, (area.bottom - VerticalUnitsToPixels(layout.cy)) / 2)));
    layout.caption = AnsiToUtf16(info.caption);
    DialogItem label;
    label.style = WS_CHILD | WS_VISIBLE | SS_LEFT;
    label.x = kMargin, label.y = kMargin;
    label.cx = static_cast<int16_t>(textCx), label.cy = static_cast<int16_t>(textCy);
    label.id = 0xFFFF;
    label.classOrdinal = kStaticClass;
    label.text = AnsiToUtf16(info.text);
    DialogItem ok;
    ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
    ok.x = static_cast<int16_t>((layout.cx - kButtonWidth) / 2);
    ok.y = static_cast<int16_t>(textCy + 2 * kMargin);
    ok.cx = kButtonWidth, ok.cy = kButtonHeight;
    ok.id = IDOK;
    ok.classOrdinal = kButtonClass;
    ok.text = u"OK";
    layout.items.push_back(label);
    layout.items.push_back(ok);
    // Read before the box exists, because the focus moves to the OK button below; RunDialog
    // receives the earlier window.
    HWND ownerFocus = Current().focusWindow;
    HWND box = CreateDialogWindow(layout, owner, nullptr, true);
    if (!box) return 0;
    if (HWND button = GetDlgItem(box, IDOK)) SetFocus(button);
    ShowDialog(box, layout);
    // Boxes can nest, so the list works as a stack, and the entry is removed as soon as RunDialog
    // returns.
    manager.boxesOpen.push_back(info);
    INT_PTR result = RunDialog(box, owner, ownerFocus);
    Manager().boxesOpen.pop_back();
    return static_cast<int>(result);
}

}  // extern "C"
