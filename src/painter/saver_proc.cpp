#include "painter/painter.h"

#include "shell/shell.h"

extern "C" LRESULT CALLBACK ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ScreenSaverDefaultProc(window, message, wParam, lParam);
}
