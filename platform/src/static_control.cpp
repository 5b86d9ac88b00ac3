// The Static control: a label that shows its text from its top-left corner,
// broken into lines that fit its width.
#include <windows.h>

#include "control_paint.h"
#include "dialogs.h"
#include "font.h"

namespace platform {

LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    if (!window) return 0;
    switch (message) {
        case WM_PAINT: {
            ControlPainter painter(handle);
            painter.Fill(RECT{0, 0, painter.Width(), painter.Height()}, kFaceColour);
            int top = 0;
            for (const std::u32string& line : WrapText(Cp932ToUtf32(window->text), painter.Width())) {
                painter.Text(0, top, line, kTextColour);
                top += DialogFont().Height();
            }
            return 0;
        }
        case WM_SETTEXT:
            MarkForPaint(*window);
            return DefWindowProcA(handle, message, wParam, lParam);
        default:
            return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace platform
