// The saver window: a topmost, visible popup that covers the primary screen.
#include <windows.h>

#include "painter/painter.h"
#include "resources/resource.h"
#include "shell/shell.h"

namespace {

const char saverClassName[] = "WindowsScreenSaverClass";

}  // namespace

BOOL CreateSaverWindow(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = ScreenSaverProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ID_APP));
    windowClass.hCursor = nullptr;  // no cursor over the saver
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = saverClassName;
    if (!RegisterClassA(&windowClass)) return FALSE;

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // WS_VISIBLE shows the window as it is made; the show flag is not used.
    HWND window = CreateWindowExA(WS_EX_TOPMOST, saverClassName, "",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width, height,
                                  nullptr, nullptr, instance, nullptr);
    return window != nullptr;
}
