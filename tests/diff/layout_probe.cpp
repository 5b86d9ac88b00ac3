// The configuration dialog's layout in pixels: the size of its client area
// and the rectangle of every control in it, in template order, as the
// dialog manager lays the template out with its font's base units.
#include "probe.h"
#include "probe_resources.h"

namespace {

INT_PTR CALLBACK LayoutDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    RECT client;
    GetClientRect(dialog, &client);
    probe::Line("client %ldx%ld", client.right - client.left, client.bottom - client.top);
    int number = 0;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        probe::Line("control %d (id %d): at %ld,%ld size %ldx%ld", ++number, static_cast<short>(GetDlgCtrlID(control)),
                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    EndDialog(dialog, 7);
    return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PROBE_DIALOG), nullptr, LayoutDialogProc, 0);
    probe::Line("dialog result %d", static_cast<int>(result));
    return 0;
}
