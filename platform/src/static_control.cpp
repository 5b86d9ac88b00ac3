// The Static control: a label that holds its text.
#include <windows.h>

#include "dialogs.h"

namespace platform {

LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(handle, message, wParam, lParam);
}

}  // namespace platform
