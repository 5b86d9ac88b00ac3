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

// Which windows' ticks of timer 7 wait, taken from the queue.
std::string TicksWaiting(HWND first, HWND second) {
    bool fromFirst = false, fromSecond = false, fromOther = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (message.wParam != 7) fromOther = true;
        else if (message.hwnd == first) fromFirst = true;
        else if (message.hwnd == second) fromSecond = true;
        else fromOther = true;
    }
    std::string shown = std::string("first ") + (fromFirst ? "yes" : "no") + ", second " + (fromSecond ? "yes" : "no");
    return fromOther ? shown + ", and another" : shown;
}

// Two windows with the same timer identifier: each window's timer is its own.
void ProbeTwoWindows(HINSTANCE instance, HWND first) {
    HWND second = CreateWindowExA(0, "ProbeTimerClass", "", WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, nullptr, nullptr,
                                  instance, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);

    probe::Line("SetTimer(first, 7) returns %u", static_cast<unsigned>(SetTimer(first, 7, 30, nullptr)));
    probe::Line("SetTimer(second, 7) returns %u", static_cast<unsigned>(SetTimer(second, 7, 30, nullptr)));
    Sleep(80);
    probe::Line("both set, ticks of timer 7: %s", TicksWaiting(first, second).c_str());

    probe::Line("KillTimer(first, 7): %d", KillTimer(first, 7) != 0);
    Sleep(80);
    probe::Line("first killed, ticks of timer 7: %s", TicksWaiting(first, second).c_str());
    probe::Line("KillTimer(first, 7) again: %d", KillTimer(first, 7) != 0);

    // Setting the second's again to a long period replaces only its own.
    probe::Line("SetTimer(first, 7) again returns %u", static_cast<unsigned>(SetTimer(first, 7, 30, nullptr)));
    SetTimer(second, 7, 100000, nullptr);
    Sleep(80);
    probe::Line("second set to a long period, ticks of timer 7: %s", TicksWaiting(first, second).c_str());

    probe::Line("KillTimer(second, 7): %d", KillTimer(second, 7) != 0);
    Sleep(80);
    probe::Line("second killed, ticks of timer 7: %s", TicksWaiting(first, second).c_str());
    probe::Line("KillTimer(second, 7) again: %d", KillTimer(second, 7) != 0);
    probe::Line("KillTimer(first, 7): %d", KillTimer(first, 7) != 0);
    probe::Line("KillTimer(no window, 7): %d", KillTimer(nullptr, 7) != 0);
    DestroyWindow(second);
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

    ProbeTwoWindows(instance, window);
    DestroyWindow(window);
    return 0;
}
