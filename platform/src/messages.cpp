// The thread's message queue and its timers.
//
// Retrieval follows the platform's order: posted messages, then input, then
// the quit message, then paint, then timers. So a paint that is pending is
// always handled before a pending timer message, and a timer has at most one
// message pending: it is made when retrieved, not queued when due. A timer
// keeps its phase: its ticks fall due at whole periods after SetTimer.
#include <windows.h>
#include <win32_test.h>

#include <algorithm>
#include <cstdio>

#include "ascii.h"
#include "call_record.h"
#include "session.h"
#include "termination.h"

namespace platform {
namespace {

bool WindowAccepts(const MessageFilter& filter, HWND target) {
    return !filter.window || (target && IsDescendant(target, filter.window));
}

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK; }

// Whether a filter lets any keyboard or mouse message through.
constexpr UINT kLastMouseMessage = 0x020E;
bool AcceptsInput(const MessageFilter& filter) {
    return (filter.first == 0 && filter.last == 0) || (filter.first <= kLastMouseMessage && filter.last >= WM_KEYFIRST);
}

bool TakeFrom(std::deque<MSG>& queue, MSG& message, const MessageFilter& filter, bool remove) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!filter.Accepts(it->message) || !WindowAccepts(filter, it->hwnd)) continue;
        message = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Session& session = Current();
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = session.display().Now();
    m.pt = session.cursor;
    return m;
}

// Runs the scheduled actions whose time has come, in time order.
void RunDueActions() {
    Session& session = Current();
    while (!session.timedActions.empty()) {
        auto first = session.timedActions.begin();
        if (first->first > session.display().Now()) break;
        auto action = std::move(first->second);
        session.timedActions.erase(first);
        action();
    }
}

}  // namespace

void PostToQueue(std::deque<MSG>& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    queue.push_back(MakeMessage(window, message, wParam, lParam));
}

bool RetrieveMessage(MSG& message, const MessageFilter& filter, bool remove) {
    Session& session = Current();
    if (TakeFrom(session.posted, message, filter, remove)) return true;
    if (TakeFrom(session.input, message, filter, remove)) {
        if (remove && message.message >= WM_KEYDOWN && message.message <= WM_SYSKEYUP) {
            bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            session.keysDownForMessages[message.wParam & 0xFF] = down;
        }
        if (remove && IsMouseMessage(message.message)) {
            // The platform asks the window where the mouse is and lets it set
            // the cursor as it takes a mouse message.
            LRESULT hit = 0;
            if (Window* target = WindowFor(message.hwnd))
                hit = CallWindow(*target, WM_NCHITTEST, 0, MAKELPARAM(message.pt.x, message.pt.y));
            if (Window* target = WindowFor(message.hwnd))
                CallWindow(*target, WM_SETCURSOR, reinterpret_cast<WPARAM>(message.hwnd),
                           MAKELPARAM(static_cast<WORD>(hit), message.message));
        }
        return true;
    }
    if (session.quitPending) {
        // The quit message is retrieved whatever the filter asks for.
        message = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(session.quitCode), 0);
        if (remove) session.quitPending = false;
        return true;
    }
    if (filter.Accepts(WM_PAINT)) {
        // Top-level windows from the top of the screen down, each before its children.
        HWND toPaint = nullptr;
        auto wantsPaint = [&](const Window& window) {
            return window.needsPaint && window.visible && WindowAccepts(filter, window.handle);
        };
        for (HWND top : session.zOrder) {
            Window* window = WindowFor(top);
            if (window && wantsPaint(*window)) toPaint = top;
            if (toPaint) break;
            session.windows.ForEach([&](uintptr_t, const Window& child) {
                if (!toPaint && child.parent && TopLevelOf(child.handle) == top && wantsPaint(child))
                    toPaint = child.handle;
            });
            if (toPaint) break;
        }
        if (toPaint) {
            message = MakeMessage(toPaint, WM_PAINT, 0, 0);
            return true;  // stays pending until the window is validated
        }
    }
    if (filter.Accepts(WM_TIMER)) {
        uint32_t now = session.display().Now();
        for (auto& timer : session.timers) {
            if (timer.due > now || !WindowAccepts(filter, timer.window)) continue;
            message = MakeMessage(timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure));
            if (remove) {
                // The timer keeps its phase: the next tick falls due a whole
                // number of periods after the first, past the present, so a
                // long tick delays one tick and the later ones come on time.
                timer.due += timer.interval;
                if (static_cast<int32_t>(now - timer.due) >= 0)
                    timer.due += ((now - timer.due) / timer.interval + 1) * timer.interval;
            }
            return true;
        }
    }
    return false;
}

bool NextEventTime(uint32_t& next) {
    Session& session = Current();
    bool pending = !session.timedActions.empty();
    if (pending) next = session.timedActions.begin()->first;
    for (const auto& timer : session.timers)
        if (!pending || timer.due < next) next = timer.due, pending = true;
    return pending;
}

bool AdvanceWhileIdle() {
    Session& session = Current();
    if (!session.idleActions.empty()) {
        auto action = std::move(session.idleActions.front());
        session.idleActions.pop_front();
        action();
        return true;
    }
    uint32_t next = 0;
    if (!NextEventTime(next)) {
        if (!session.display().InputMayArrive()) return false;
        session.display().WaitUntil(session.display().Now() + 1000);
        return true;
    }
    session.display().WaitUntil(next);
    MarkClockInCallRecord(session.display().Now());
    RunDueActions();
    return true;
}

bool MessageCanArrive(const MessageFilter& filter) {
    MSG message;
    while (!RetrieveMessage(message, filter, false))
        if (!AdvanceWhileIdle()) return false;
    return true;
}

BOOL WaitForMessage(MSG& message, const MessageFilter& filter) {
    for (;;) {
        HeedEndRequest();
        if (RetrieveMessage(message, filter, true)) break;
        if (!AdvanceWhileIdle()) throw win32test::LoopStalled();
    }
    return message.message != WM_QUIT;
}

void RemoveTimersOf(HWND window) {
    auto& timers = Current().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
}

}  // namespace platform

using namespace platform;

namespace {

// Character codes for the keys that make one, as the platform's keyboard layout gives.
int CharacterFor(UINT key, bool shift) {
    if (key >= 'A' && key <= 'Z') return shift ? static_cast<int>(key) : FoldAsciiLetter(static_cast<char>(key));
    if (key >= '0' && key <= '9') return static_cast<int>(key);
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return '\t';
        default:
            return -1;
    }
}

}  // namespace

extern "C" {

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    RecordCall("GetMessageA");
    if (!message) return -1;
    return WaitForMessage(*message, MessageFilter{window, filterMin, filterMax});
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    RecordCall([&] {
        char line[64];
        std::snprintf(line, sizeof line, "PeekMessageA(0x%04X,0x%04X,%u)", filterMin, filterMax, removeFlags);
        return std::string(line);
    });
    Session& session = Current();
    if (session.peekCost) ChargeTime(session.peekCost);
    // A long computation that polls the queue meets what was due meanwhile,
    // and a real display takes in input and shows the drawing as it goes.
    RunDueActions();
    session.display().Poll();
    HeedEndRequest();
    MSG found{};
    const MessageFilter filter{window, filterMin, filterMax};
    if (!RetrieveMessage(found, filter, (removeFlags & PM_REMOVE) != 0)) {
        // Once the run is to end, a look for input that leaves the queue as
        // it is finds some: a long computation that polls between stretches
        // of drawing ends its stretch, and the loop then takes the WM_CLOSE
        // that ends the run. What it finds is that WM_CLOSE.
        if (!EndRequested() || (removeFlags & PM_REMOVE) || !AcceptsInput(filter)) return FALSE;
        found = MakeMessage(session.zOrder.empty() ? nullptr : session.zOrder.front(), WM_CLOSE, 0, 0);
    }
    if (message) *message = found;
    return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    Session& session = Current();
    int character = CharacterFor(static_cast<UINT>(message->wParam), session.keysDownForMessages[VK_SHIFT]);
    if (character < 0) return FALSE;
    UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostToQueue(session.posted, message->hwnd, charMessage, static_cast<WPARAM>(character), message->lParam);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message) return 0;
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
        Current().display().Present();
        return 0;
    }
    Window* window = WindowFor(message->hwnd);
    if (!window) return 0;
    LRESULT result = CallWindow(*window, message->message, message->wParam, message->lParam);
    if (message->message == WM_PAINT) {
        // A window procedure that neither paints nor passes WM_PAINT on would get it forever.
        if (Window* painted = WindowFor(message->hwnd)) painted->needsPaint = false;
    }
    Current().display().Present();
    return result;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordCall([&] {
        char line[40];
        std::snprintf(line, sizeof line, "PostMessageA(0x%04X)", message);
        return std::string(line);
    });
    if (window && !WindowFor(window)) return FALSE;
    PostToQueue(Current().posted, window, message, wParam, lParam);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    RecordCall([&] { return "PostQuitMessage(" + std::to_string(exitCode) + ")"; });
    Session& session = Current();
    session.quitPending = true;
    session.quitEverPosted = true;
    session.quitCode = exitCode;
}

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR timerId, UINT elapse, TIMERPROC timerProc) {
    RecordCall([&] { return "SetTimer(" + std::to_string(timerId) + "," + std::to_string(elapse) + ")"; });
    Session& session = Current();
    if (window && !WindowFor(window)) return 0;
    // The platform's bounds for the interval.
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    if (!window) {
        // A thread timer gets an identifier of its own, above those in use.
        UINT_PTR highest = 0;
        for (const auto& t : session.timers)
            if (!t.window) highest = std::max(highest, t.id);
        timerId = highest + 1;
    }
    Timer timer{window, timerId, elapse, timerProc, session.display().Now() + elapse};
    auto existing = std::find_if(session.timers.begin(), session.timers.end(),
                                 [&](const Timer& t) { return t.window == window && t.id == timerId; });
    if (existing != session.timers.end()) *existing = timer;  // replaced, and its period starts again
    else session.timers.push_back(timer);
    // For a window, any non-zero value tells success; the timer is named by timerId.
    return window && timerId == 0 ? 1 : timerId;
}

// The clock that timers run on; waiting moves it, as time passes on a real one.
DWORD WINAPI GetTickCount(void) { return Current().display().Now(); }

void WINAPI Sleep(DWORD milliseconds) {
    RecordCall([&] { return "Sleep(" + std::to_string(milliseconds) + ")"; });
    Display& display = Current().display();
    const uint32_t deadline = display.Now() + milliseconds;
    while (static_cast<int32_t>(deadline - display.Now()) > 0) display.WaitUntil(deadline);
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR timerId) {
    RecordCall([&] { return "KillTimer(" + std::to_string(timerId) + ")"; });
    auto& timers = Current().timers;
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.window == window && t.id == timerId; });
    if (found == timers.end()) return FALSE;
    timers.erase(found);
    return TRUE;
}

}  // extern "C"

namespace win32test {

LoopStalled::LoopStalled()
    : std::runtime_error(
          "message loop stalled: no message is queued, no timer runs and nothing is scheduled, "
          "so the loop could never receive another message") {}

LoopStalled::LoopStalled(const std::string& why) : std::runtime_error(why) {}

}  // namespace win32test
