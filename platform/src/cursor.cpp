// The mouse cursor: its position on the screen and the shape it shows.
#include <windows.h>

#include <algorithm>
#include <string>

#include "call_record.h"
#include "session.h"

using namespace platform;

namespace platform {

// The last valid column is the width less one: x = 5000 on a screen 1920 wide gives 1919. The
// display must be at least one pixel each way, as std::clamp needs its bounds in order.
POINT ClampToScreen(int x, int y) {
    Display& display = Current().display();
    return POINT{std::clamp(x, 0, display.Width() - 1), std::clamp(y, 0, display.Height() - 1)};
}

}  // namespace platform

extern "C" {

BOOL WINAPI GetCursorPos(LPPOINT point) {
    RecordCall("GetCursorPos");
    if (!point) return FALSE;
    Session& session = Current();
    // The display is consulted before the position is handed out, with the session's own cursor as
    // the argument.
    session.display().ReadPointer(session.cursor);
    *point = session.cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    RecordCall([&] { return "SetCursorPos(" + std::to_string(x) + "," + std::to_string(y) + ")"; });
    Session& session = Current();
    session.cursor = ClampToScreen(x, y);
    // The display gets the clamped position, not the one asked for.
    session.display().MovePointer(session.cursor);
    return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    RecordCall([&] { return std::string(cursor ? "SetCursor(cursor)" : "SetCursor(0)"); });
    Session& session = Current();
    HCURSOR previous = session.currentCursor;
    session.currentCursor = cursor;
    return previous;
}

}  // extern "C"
