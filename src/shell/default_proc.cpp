// The saver window's default handling: no cursor, and any key, click or
// mouse travel of more than three pixels closes the saver.
#include <windows.h>

#include "shell/shell.h"

int cursorRecorded = 0;
POINT cursorOrigin = {0, 0};

namespace {

void RequestClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

LONG Distance(LONG a, LONG b) { return a > b ? a - b : b - a; }

// The first test only records where the cursor is; later ones measure from there.
void TestMouseTravel(HWND window) {
    if (!cursorRecorded) {
        GetCursorPos(&cursorOrigin);
        cursorRecorded = 1;
        return;
    }
    POINT position = cursorOrigin;
    GetCursorPos(&position);
    if (Distance(position.x, cursorOrigin.x) + Distance(position.y, cursorOrigin.y) > 3) RequestClose(window);
}

// Moves the cursor one pixel up and one right; one left instead when the
// first step was refused in both coordinates, as in the bottom-right corner.
void NudgeCursor() {
    POINT requested = {0, 0};
    GetCursorPos(&requested);
    const LONG x = requested.x;
    const LONG y = requested.y;
    requested.x = x + 1;
    requested.y = y + 1;
    SetCursorPos(requested.x, requested.y);
    POINT reached = requested;
    GetCursorPos(&reached);
    if (reached.x != requested.x && reached.y != requested.y) requested.x = x - 1;
    requested.y = y - 1;
    SetCursorPos(requested.x, requested.y);
}

}  // namespace

LRESULT ScreenSaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_ACTIVATE:
        case WM_ACTIVATEAPP:
            // The whole wParam: a minimised deactivation is not a plain one.
            if (wParam == 0) TestMouseTravel(window);
            break;
        case WM_SETCURSOR:
            SetCursor(nullptr);
            break;
        case WM_NCACTIVATE:
            if (wParam == 0) return FALSE;  // never drawn as inactive
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            RequestClose(window);
            break;
        case WM_SYSCOMMAND:
            if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
            break;
        case WM_MOUSEMOVE:
            TestMouseTravel(window);
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            NudgeCursor();
            RequestClose(window);
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
