// The saver window's procedure, exported by name for the screen-saver host.
#ifndef KESTROVA_PAINTER_H
#define KESTROVA_PAINTER_H

#include <windows.h>

extern "C" LRESULT CALLBACK ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#endif
