// A dialog run: the configuration dialog, modal, owned by the active window or by none.
#include <windows.h>

#include "config/config_dialog.h"
#include "resources/resource.h"
#include "shell/shell.h"

int RunConfigDialog(HINSTANCE instance, BOOL ownedByActiveWindow) {
    HWND owner = ownedByActiveWindow ? GetActiveWindow() : nullptr;
    if (RegisterConfigDialogClasses(instance)) {
        DialogBoxParamA(instance, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), owner, ScreenSaverConfigureDialog, 0);
    }
    return 1;
}

// The dialog uses only predefined controls, so there is no class to register.
BOOL RegisterConfigDialogClasses(HINSTANCE) { return TRUE; }
