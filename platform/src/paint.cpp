// Painting a window's invalid area: BeginPaint erases it when asked and
// validates it, EndPaint gives the device context back.
#include <windows.h>

#include <cstring>

#include "call_record.h"
#include "session.h"

using namespace platform;

extern "C" {

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
    RecordCall("BeginPaint");
    Window* window = WindowFor(handle);
    if (!window || !paint) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    HDC dc = GetDC(handle);
    paint->hdc = dc;
    GetClientRect(handle, &paint->rcPaint);
    if (window->needsErase) {
        window->needsErase = false;
        // A procedure that does not erase leaves the erase to the painter.
        paint->fErase = CallWindow(*window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
        window = WindowFor(handle);
        if (!window) return dc;
    }
    window->needsPaint = false;
    return dc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT* paint) {
    RecordCall("EndPaint");
    if (!paint) return FALSE;
    ReleaseDC(handle, paint->hdc);
    return TRUE;
}

}  // extern "C"
