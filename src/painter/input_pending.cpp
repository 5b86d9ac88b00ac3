// The input check made between stretches of drawing.
#include "painter/canvas.h"

namespace {

// The mouse range stops before the wheel; the keyboard range before 0x0109.
const UINT lastMouseMessage = WM_MBUTTONDBLCLK;
const UINT lastKeyboardMessage = 0x0108;

}  // namespace

BOOL InputPending() {
    MSG waiting;
    if (PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, lastMouseMessage, PM_NOREMOVE)) return TRUE;
    return PeekMessageA(&waiting, nullptr, WM_KEYFIRST, lastKeyboardMessage, PM_NOREMOVE) != 0;
}
