// The entry point's helpers, the saver window and its default message handling.
#ifndef KESTROVA_SHELL_H
#define KESTROVA_SHELL_H

#include <windows.h>

int RunConfigDialog(HINSTANCE instance, BOOL ownedByActiveWindow);
BOOL RegisterConfigDialogClasses(HINSTANCE instance);

BOOL CreateSaverWindow(HINSTANCE instance);
LRESULT ScreenSaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Mouse travel is measured from the first position recorded in a run.
extern int cursorRecorded;
extern POINT cursorOrigin;

#endif
