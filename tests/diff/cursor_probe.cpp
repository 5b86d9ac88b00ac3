// The cursor: SetCursorPos is held at the screen's edges, GetCursorPos reads
// the position back in screen coordinates; the saver's nudge on a click
// relies on both.
#include "probe.h"

namespace {

void ProbeMove(int x, int y, int width, int height) {
    SetCursorPos(x, y);
    POINT at{-99, -99};
    BOOL ok = GetCursorPos(&at);
    // Positions relative to the screen's size, so that the lines name the
    // edges rather than one screen's numbers.
    probe::Line("SetCursorPos(w%+lld, h%+lld) -> GetCursorPos %d at (w%+lld, h%+lld)",
                static_cast<long long>(x) - width, static_cast<long long>(y) - height, ok,
                static_cast<long long>(at.x) - width, static_cast<long long>(at.y) - height);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    POINT start{-99, -99};
    GetCursorPos(&start);
    probe::Line("the cursor starts at (w/2%+d, h/2%+d)", static_cast<int>(start.x - width / 2),
                static_cast<int>(start.y - height / 2));
    // A table laid out by hand.
    // clang-format off
    const POINT targets[] = {{10, 20},          {0, 0},          {-1, -1},         {-500, 5},
                             {5, -500},         {width - 1, height - 1}, {width, height}, {width + 1, height + 1},
                             {width + 500, 3},  {3, height + 500}, {-2147483647, 2147483647}};
    // clang-format on
    for (const POINT& target : targets) ProbeMove(target.x, target.y, width, height);

    // The nudge of a click at the bottom-right corner: one pixel further is refused in both coordinates.
    SetCursorPos(width - 1, height - 1);
    POINT p{0, 0}, q{0, 0};
    GetCursorPos(&p);
    SetCursorPos(p.x + 1, p.y + 1);
    GetCursorPos(&q);
    probe::Line("one past the corner reaches x %d, y %d", q.x == p.x + 1, q.y == p.y + 1);
    return 0;
}
