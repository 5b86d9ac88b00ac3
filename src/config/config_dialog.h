// The configuration dialog: its procedure, exported by name for the
// screen-saver host, and the operations behind its buttons.
#ifndef KESTROVA_CONFIG_DIALOG_H
#define KESTROVA_CONFIG_DIALOG_H

#include <windows.h>

extern "C" INT_PTR CALLBACK ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Puts SaverSettings into the controls.
void ShowSettings(HWND dialog);
// "設定": the controls into SaverSettings and the file, and the dialog ends with 1.
void SaveSettings(HWND dialog);
// "標準": the defaults into SaverSettings and the controls; nothing is written.
void RestoreDefaultSettings(HWND dialog);
// "ヘルプ": the about box, owned by the dialog.
void ShowAboutBox(HWND dialog);

// The about box's texts in code page 932.
extern const char aboutCaption[];
extern const char aboutMessage[];

#endif
