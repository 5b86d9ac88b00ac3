// The saver window's life as its procedure sees it: the messages inside
// CreateWindowExA for a visible topmost popup that covers the screen, what
// the message loop delivers next (a mouse move for the cursor under the new
// window, the first paint before the first timer tick), what the screen
// shows where the window never erases, and the messages of its close.
#include "probe.h"
#include "probe_messages.h"

namespace {

HWND saver = nullptr;
int ticks = 0;
const char* phase = "";

// What a procedure may look at in a message's parameters, as far as the
// saver's does: the activation states and flags, never handles or places.
void Log(UINT message, WPARAM wParam, LPARAM lParam) {
    std::string name = probe::MessageName(message);
    switch (message) {
        case WM_ACTIVATE:
            probe::Line("%s: %s state %u minimized %u", phase, name.c_str(), LOWORD(wParam), HIWORD(wParam));
            break;
        case WM_ACTIVATEAPP:
        case WM_NCACTIVATE:
        case WM_SHOWWINDOW:
            probe::Line("%s: %s %u", phase, name.c_str(), wParam != 0);
            break;
        case WM_SETCURSOR:
            probe::Line("%s: %s hit %u mouse %s", phase, name.c_str(), LOWORD(lParam),
                        probe::MessageName(HIWORD(lParam)).c_str());
            break;
        case 0x007F:  // WM_GETICON
        case 0x0085:  // WM_NCPAINT
        case 0x0281:  // WM_IME_SETCONTEXT
        case 0x0285:  // WM_IME_SELECT
            probe::Line("%s: %s %u", phase, name.c_str(), static_cast<unsigned>(wParam));
            break;
        case WM_SYSCOMMAND:
            probe::Line("%s: %s 0x%04X", phase, name.c_str(), static_cast<unsigned>(wParam));
            break;
        default:
            probe::Line("%s: %s", phase, name.c_str());
    }
}

// The mouse move that comes when the window appears under the cursor comes
// when the system gets to it: between other messages, but once.
int mouseMoves = 0;
int mouseMoveHit = -1;
bool MouseMoveTraffic(UINT message, LPARAM lParam) {
    return message == WM_MOUSEMOVE || message == 0x0084 /* WM_NCHITTEST */ ||
           (message == WM_SETCURSOR && HIWORD(lParam) == WM_MOUSEMOVE);
}

LRESULT CALLBACK SaverProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (MouseMoveTraffic(message, lParam)) {
        if (message == WM_SETCURSOR) mouseMoveHit = LOWORD(lParam);
        if (message == WM_MOUSEMOVE) ++mouseMoves;
    } else {
        Log(message, wParam, lParam);
    }
    switch (message) {
        case WM_CREATE:
            SetTimer(window, 0, 100, nullptr);
            break;
        case WM_ERASEBKGND:
            return 0;  // never erased, as over the desktop
        case WM_TIMER:
            ++ticks;
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int closes = 0;
LRESULT CALLBACK CommandProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) ++closes;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The default handling of the system's close command, whose low four bits
// are the system's own (the saver passes on every value but SC_CLOSE itself).
void ProbeCloseCommands(HINSTANCE instance) {
    probe::RegisterWindowClass(instance, "ProbeCommandClass", CommandProbeProc);
    for (unsigned low = 0; low < 16; ++low) {
        HWND window = CreateWindowExA(0, "ProbeCommandClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance,
                                      nullptr);
        closes = 0;
        LRESULT result = SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE | low, 0);
        probe::Line("DefWindowProcA(WM_SYSCOMMAND 0x%04X) = %d: WM_CLOSE %d, destroyed %d", SC_CLOSE | low,
                    static_cast<int>(result), closes, !IsWindow(window));
        if (IsWindow(window)) DestroyWindow(window);
    }
}

// A second window shown while another is active: what each of the two is sent.
HWND first = nullptr;
LRESULT CALLBACK PairProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!MouseMoveTraffic(message, lParam)) {
        std::string label = std::string(phase) + (window == first ? ", to the first" : ", to the other");
        const char* saved = phase;
        phase = label.c_str();
        Log(message, wParam, lParam);
        phase = saved;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void ProbeSecondWindow(HINSTANCE instance, int width, int height) {
    probe::RegisterWindowClass(instance, "ProbePairClass", PairProbeProc, probe::BlackBrush());
    phase = "first window";
    first = CreateWindowExA(0, "ProbePairClass", "", WS_POPUP | WS_VISIBLE, 0, 0, width / 2, height / 2, nullptr,
                            nullptr, instance, nullptr);
    phase = "second window";
    HWND second = CreateWindowExA(0, "ProbePairClass", "", WS_POPUP | WS_VISIBLE, width / 2, 0, width / 2, height / 2,
                                  nullptr, nullptr, instance, nullptr);
    probe::Line("after the second window: it is active %d, has the focus %d", GetActiveWindow() == second,
                GetFocus() == second);
    MSG message;
    phase = "loop";
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    phase = "destroying the second";
    DestroyWindow(second);
    probe::Line("after destroying the second window: the first is active %d", GetActiveWindow() == first);
    phase = "destroying the first";
    DestroyWindow(first);
}

const char* Shows(COLORREF pixel, COLORREF desktop) {
    if (pixel == desktop) return "the desktop";
    if (pixel == RGB(0, 0, 0)) return "black";
    return "another colour";
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    COLORREF desktop = GetPixel(screen, width / 4, height / 4);

    ProbeCloseCommands(instance);

    probe::Line("RegisterClassA: %d",
                probe::RegisterWindowClass(instance, "ProbeSaverClass", SaverProbeProc, probe::BlackBrush(),
                                           CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS) != 0);

    phase = "inside CreateWindowExA";
    saver = CreateWindowExA(WS_EX_TOPMOST, "ProbeSaverClass", "",
                            WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, width, height, nullptr,
                            nullptr, instance, nullptr);
    phase = "after CreateWindowExA";
    probe::Line("%s: window %d, active %d, focus %d", phase, saver != nullptr, GetActiveWindow() == saver,
                GetFocus() == saver);

    // The loop, up to the second tick; then a close as the saver makes one.
    phase = "loop";
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message != WM_MOUSEMOVE)
            probe::Line("loop retrieves %s", probe::MessageName(message.message).c_str());
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (message.message == WM_TIMER && ticks == 1) {
            HDC windowDC = GetDC(saver);
            COLORREF shown = GetPixel(windowDC, width / 4, height / 4);
            ReleaseDC(saver, windowDC);
            probe::Line("where the window never erased, it shows %s", Shows(shown, desktop));
        }
        if (message.message == WM_TIMER && ticks == 2) {
            phase = "closing";
            PostMessageA(saver, WM_CLOSE, 0, 0);
        }
    }
    phase = "after the loop";
    probe::Line("%s: quit code %d, window gone %d", phase, static_cast<int>(message.wParam), !IsWindow(saver));
    probe::Line("mouse moves while the window was there: %d, after WM_SETCURSOR hit %d", mouseMoves, mouseMoveHit);
    ProbeSecondWindow(instance, width, height);
    ReleaseDC(nullptr, screen);
    return 0;
}
