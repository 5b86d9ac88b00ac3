// The configuration dialog's procedure: the opening, and one button per command.
#include "config/config_dialog.h"

#include "resources/resource.h"
#include "settings/settings.h"

namespace {

// The focus is left to the dialog manager.
INT_PTR OpenDialog(HWND dialog) {
    LoadSaverStrings();
    ReadSettings();
    ShowSettings(dialog);
    return TRUE;
}

// By control identifier alone: the notification code and lParam do not matter.
INT_PTR Command(HWND dialog, WORD id) {
    switch (id) {
        case IDOK:
            SaveSettings(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_DEFAULTS:
            RestoreDefaultSettings(dialog);
            return TRUE;
        case IDC_ABOUT:
            ShowAboutBox(dialog);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

extern "C" INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return OpenDialog(dialog);
        case WM_COMMAND:
            return Command(dialog, LOWORD(wParam));
        default:
            return FALSE;
    }
}
