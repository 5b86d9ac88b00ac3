// The message box: a modal dialog of its text and one OK button, owned by
// the given window's top-level window.
#include <windows.h>
#include <win32_test.h>

#include "call_record.h"
#include "dialog_template.h"
#include "dialogs.h"
#include "session.h"
#include "text_encoding.h"

using namespace platform;

extern "C" {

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
