// Message order and timers as the saver relies on them: posted messages
// before paint before timer messages, one pending tick however long a tick
// takes, and the timer keeping its phase after a long tick (the times
// themselves are real-time noise on a real system, so only their relation to
// the timer's period is printed).
#include "probe.h"
#include "probe_messages.h"

namespace {

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Lateness that still counts as on time: ticks come late, never early.
constexpr DWORD kSlack = 40;

const char* Phase(DWORD sinceStart, DWORD period) {
    return sinceStart % period < kSlack ? "on the timer's period" : "off the timer's period";
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    probe::RegisterWindowClass(instance, "ProbeTimerClass", QuietProc, probe::BlackBrush());
    HWND window = CreateWindowExA(0, "ProbeTimerClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  instance, nullptr);

    // A tick that is due, a paint that is pending and two posted messages, all waiting together.
    SetTimer(window, 5, 10, nullptr);
    Sleep(60);
    PostMessageA(window, WM_USER, 0, 0);
    PostMessageA(window, WM_USER + 1, 0, 0);
    MSG message;
    probe::Line("a tick is due: %d", PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE) != 0);
    probe::Line("a paint is pending: %d", PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0);
    probe::Line("mouse or keyboard input waits: %d", PeekMessageA(&message, nullptr, 0x0200, 0x0209, PM_NOREMOVE) ||
                                                         PeekMessageA(&message, nullptr, 0x0100, 0x0108, PM_NOREMOVE));
    int retrieved = 0;
    while (retrieved < 8 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++retrieved;
        probe::Line("retrieved in order: %s%s", probe::MessageName(message.message).c_str(),
                    message.message == WM_TIMER ? (message.wParam == 5 ? " of timer 5" : " of another timer") : "");
        DispatchMessageA(&message);
        // One tick pending at most, even after six periods.
        if (message.message == WM_TIMER) KillTimer(window, 5);
    }

    // The saver's timer: identifier 0, 100 ms, and a first tick that takes 250 ms.
    DWORD start = GetTickCount();
    UINT_PTR timer = SetTimer(window, 0, 100, nullptr);
    probe::Line("SetTimer(window, 0, 100) returns %s", timer == 0 ? "0" : timer == 1 ? "1" : "another value");
    DWORD ended = start;
    for (int tick = 1; tick <= 6 && GetMessageA(&message, nullptr, 0, 0);) {
        if (message.message != WM_TIMER) {
            DispatchMessageA(&message);
            continue;
        }
        DWORD at = GetTickCount() - start;
        if (tick == 1) {
            probe::Line("tick 1 of timer %u comes after one period: %d", static_cast<unsigned>(message.wParam),
                        at >= 100 && at < 100 + kSlack);
            Sleep(250);
        } else {
            probe::Line("tick %d: %s, %s", tick, Phase(at, 100),
                        at - ended < kSlack ? "at once after the tick before" : "a wait after the tick before");
        }
        ended = GetTickCount() - start;
        ++tick;
    }
    probe::Line("KillTimer with what SetTimer returned: %d", KillTimer(window, timer) != 0);
    probe::Line("KillTimer with identifier 0: %d", KillTimer(window, 0) != 0);
    DestroyWindow(window);
    return 0;
}
