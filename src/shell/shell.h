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

// Every process-wide variable of the program back to its value at load, so
// that runs one after another in one process (tests, recordings) each start
// as a new process would.
void ResetProgramState();

#endif
