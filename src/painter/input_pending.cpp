// The input check made between stretches of drawing.
#include "painter/canvas.h"

namespace {

// The mouse range stops before the wheel. The keyboard range ends at 0x0108,
// WM_KEYLAST in the headers for Windows before XP; from XP on WM_KEYLAST is
// 0x0109 (WM_UNICHAR), which this check leaves out. The number keeps the
// range the same whichever headers build the program.
const UINT lastMouseMessage = WM_MBUTTONDBLCLK;
const UINT lastKeyboardMessage = 0x0108;

}  // namespace

BOOL InputPending() {
    MSG waiting;
    if (PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, lastMouseMessage, PM_NOREMOVE)) return TRUE;
    return PeekMessageA(&waiting, nullptr, WM_KEYFIRST, lastKeyboardMessage, PM_NOREMOVE) != 0;
}
