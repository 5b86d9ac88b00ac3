// The configuration dialog's procedure, exported by name for the screen-saver host.
#ifndef KESTROVA_CONFIG_DIALOG_H
#define KESTROVA_CONFIG_DIALOG_H

#include <windows.h>

extern "C" INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
