/* A solid red popup window at a given place on the screen, for the tests
 * to see what lies under the saver: red_window.exe X Y WIDTH HEIGHT.
 * It shows without taking the focus and runs until it is ended. */
#include <stdlib.h>
#include <windows.h>

static int NextNumber(char** text) { return (int)strtol(*text, text, 10); }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR tail, int show) {
    (void)previous;
    (void)show;
    int x = NextNumber(&tail);
    int y = NextNumber(&tail);
    int width = NextNumber(&tail);
    int height = NextNumber(&tail);

    WNDCLASSA windowClass = {0};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
    windowClass.lpszClassName = "RedWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "RedWindow", "red", WS_POPUP, x, y, width, height, NULL, NULL,
                                  instance, NULL);
    ShowWindow(window, SW_SHOWNOACTIVATE);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}
