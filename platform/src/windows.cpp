// Window classes and windows: creation, destruction, activation and focus,
// and the default window procedure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii.h"
#include "call_record.h"
#include "session.h"

namespace platform {
namespace {

bool SameClassName(const std::string& a, const char* b) {
    size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) return false;
    }
    return true;
}

const WindowClass* FindClass(const char* name) {
    Session& session = Current();
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (const auto& c : session.classes)
            if (c.atom == atom) return &c;
        return nullptr;
    }
    for (const auto& c : session.classes)
        if (SameClassName(c.name, name)) return &c;
    for (const auto& c : session.builtInClasses)
        if (SameClassName(c.name, name)) return &c;
    return nullptr;
}

// Sends a message; false when the window is gone afterwards.
bool Send(HWND handle, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    Window* window = WindowFor(handle);
    if (!window) return false;
    CallWindow(*window, message, wParam, lParam);
    return WindowFor(handle) != nullptr;
}

// Moves the keyboard focus from one top-level window to another, with the
// input context switched between them as the system does.
void MoveFocusBetweenWindows(HWND to) {
    Session& session = Current();
    HWND from = session.focusWindow;
    session.focusWindow = to;
    if (WindowFor(from)) {
        Send(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to));
        Send(from, WM_IME_SETCONTEXT, FALSE);
    }
    if (WindowFor(to) && Send(to, WM_IME_SETCONTEXT, TRUE, static_cast<LPARAM>(0xC000000F) /* ISC_SHOWUIALL */))
        Send(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from));
}

// Makes a shown top-level window the active one, with the messages that the
// system sends in that order: the old active window is told first, the
// program only when it had no active window, the input method is chosen at
// the thread's first activation, then the new window takes the focus.
bool Activate(HWND handle, HWND previous) {
    Session& session = Current();
    if (previous == handle) return true;
    if (WindowFor(previous)) {
        Send(previous, WM_NCACTIVATE, FALSE);
        Send(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(handle));
    }
    session.activeWindow = handle;
    if (!Send(handle, WM_QUERYNEWPALETTE)) return false;
    if (!previous && !Send(handle, WM_ACTIVATEAPP, TRUE)) return false;
    if (!Send(handle, WM_NCACTIVATE, TRUE)) return false;
    if (!Send(handle, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous))) return false;
    if (!session.inputMethodSelected) {
        session.inputMethodSelected = true;
        if (!Send(handle, WM_IME_SELECT, TRUE)) return false;
    }
    MoveFocusBetweenWindows(handle);
    return WindowFor(handle) != nullptr;
}

// What a top-level window created visible goes through inside
// CreateWindowExA: it is shown (black where nothing is drawn, as a new window
// has no picture of its own on Wine; a test may have it show what lay
// beneath instead, as on a Windows desktop), activated, its frame painted and its
// background erased; a paint stays pending. A window that appears under the
// cursor gets a mouse move.
bool ShowNewTopLevel(HWND handle) {
    Window* window = WindowFor(handle);
    WINDOWPOS position{handle,
                       nullptr,
                       static_cast<int>(window->rect.left),
                       static_cast<int>(window->rect.top),
                       static_cast<int>(window->rect.right - window->rect.left),
                       static_cast<int>(window->rect.bottom - window->rect.top),
                       SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW};
    if (!Send(handle, WM_SHOWWINDOW, TRUE)) return false;
    if (!Send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position))) return false;
    window = WindowFor(handle);
    window->style |= WS_VISIBLE;
    window->visible = true;
    MarkForPaint(*window);
    if (Current().newWindowsShowBlack) FillScreenRect(window->rect, RGB(0, 0, 0));
    if (!Send(handle, WM_GETICON, ICON_BIG) || !Send(handle, WM_GETICON, ICON_SMALL)) return false;
    if (!Activate(handle, Current().activeWindow)) return false;
    if (!Send(handle, WM_NCPAINT, 1)) return false;
    window = WindowFor(handle);
    if (window->needsErase) {
        window->needsErase = false;
        HDC dc = GetDC(handle);
        bool alive = Send(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc));
        ReleaseDC(handle, dc);
        if (!alive) return false;
    }
    if (!Send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position))) return false;

    Session& session = Current();
    HWND under = WindowFromScreenPoint(session.cursor);
    if (under && TopLevelOf(under) == handle) {
        Window* target = WindowFor(under);
        PostToQueue(session.input, under, WM_MOUSEMOVE, 0,
                    MAKELPARAM(session.cursor.x - target->rect.left, session.cursor.y - target->rect.top));
    }
    return true;
}

// What an active top-level window goes through as it is destroyed, before
// WM_DESTROY: it is hidden and deactivated, and the activation and the focus
// go to its owner, or else to the topmost other shown top-level window; the
// program is told that it is no longer active when there is none.
void HideForDestruction(HWND handle) {
    Session& session = Current();
    Window* window = WindowFor(handle);
    WINDOWPOS position{
        handle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW};
    if (!Send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position))) return;
    if (!Send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position))) return;
    window = WindowFor(handle);
    window->visible = false;
    if (session.activeWindow != handle) return;
    HWND next = WindowFor(window->owner) ? window->owner : nullptr;
    for (auto it = session.zOrder.begin(); !next && it != session.zOrder.end(); ++it) {
        Window* other = WindowFor(*it);
        if (other && other->handle != handle && other->visible) next = other->handle;
    }
    if (!Send(handle, WM_NCACTIVATE, FALSE)) return;
    if (!Send(handle, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next))) return;
    if (!next) {
        session.activeWindow = nullptr;
        if (!Send(handle, WM_ACTIVATEAPP, FALSE)) return;
        if (session.focusWindow && IsDescendant(session.focusWindow, handle)) MoveFocusBetweenWindows(nullptr);
        return;
    }
    session.activeWindow = next;
    if (!Send(next, WM_QUERYNEWPALETTE) || !Send(next, WM_NCACTIVATE, TRUE) ||
        !Send(next, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(handle)))
        return;
    MoveFocusBetweenWindows(next);
}

// Puts a top-level window at the top of its band: topmost windows above all others.
void PlaceOnTop(Window& window) {
    auto& order = Current().zOrder;
    order.erase(std::remove(order.begin(), order.end(), window.handle), order.end());
    bool topmost = (window.exStyle & WS_EX_TOPMOST) != 0;
    auto position = order.begin();
    if (!topmost) {
        while (position != order.end()) {
            Window* other = WindowFor(*position);
            if (!other || !(other->exStyle & WS_EX_TOPMOST)) break;
            ++position;
        }
    }
    order.insert(position, window.handle);
}

std::string ClassNameForRecord(const char* name) {
    if (!name) return "(null)";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}

}  // namespace

Window* WindowFor(HWND handle) { return Current().FindWindow(handle); }

LRESULT CallWindow(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = window.procedure;
    HWND handle = window.handle;
    return procedure ? procedure(handle, message, wParam, lParam) : DefWindowProcA(handle, message, wParam, lParam);
}

bool IsDescendant(HWND window, HWND ancestor) {
    for (Window* w = WindowFor(window); w; w = WindowFor(w->parent))
        if (w->handle == ancestor) return true;
    return false;
}

HWND TopLevelOf(HWND handle) {
    Window* window = WindowFor(handle);
    while (window && window->parent) window = WindowFor(window->parent);
    return window ? window->handle : nullptr;
}

HWND WindowFromScreenPoint(POINT point) {
    auto contains = [&](const Window& w) {
        return w.visible && point.x >= w.rect.left && point.x < w.rect.right && point.y >= w.rect.top &&
               point.y < w.rect.bottom;
    };
    for (HWND top : Current().zOrder) {
        Window* window = WindowFor(top);
        if (!window || !contains(*window)) continue;
        // The deepest visible child under the point. Children lie in the
        // order of their creation, the first on top, as dialog controls do.
        for (bool descended = true; descended;) {
            descended = false;
            for (HWND child : window->children) {
                Window* c = WindowFor(child);
                if (c && contains(*c)) {
                    window = c;
                    descended = true;
                    break;
                }
            }
        }
        return window->handle;
    }
    return nullptr;
}

void RegisterBuiltInClass(const char* name, WNDPROC procedure, UINT style) {
    Session& session = Current();
    for (const auto& c : session.builtInClasses)
        if (SameClassName(c.name, name)) return;
    WindowClass builtIn;
    builtIn.name = name;
    builtIn.procedure = procedure;
    builtIn.style = style;
    builtIn.atom = session.nextAtom++;
    session.builtInClasses.push_back(builtIn);
}

void MarkForPaint(Window& window) {
    window.needsPaint = true;
    window.needsErase = true;
}

}  // namespace platform

using namespace platform;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    RecordCall([&] {
        return "RegisterClassA(" + ClassNameForRecord(windowClass ? windowClass->lpszClassName : nullptr) + ")";
    });
    if (!windowClass || !windowClass->lpszClassName || IS_INTRESOURCE(windowClass->lpszClassName)) return 0;
    Session& session = Current();
    for (const auto& c : session.classes)
        if (SameClassName(c.name, windowClass->lpszClassName) && c.instance == windowClass->hInstance) return 0;
    WindowClass c;
    c.name = windowClass->lpszClassName;
    c.procedure = windowClass->lpfnWndProc;
    c.style = windowClass->style;
    c.instance = windowClass->hInstance;
    c.icon = windowClass->hIcon;
    c.cursor = windowClass->hCursor;
    c.background = windowClass->hbrBackground;
    c.atom = session.nextAtom++;
    session.classes.push_back(c);
    return c.atom;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    RecordCall([&] { return "CreateWindowExA(" + ClassNameForRecord(className) + ")"; });
    if (!className) return nullptr;
    const WindowClass* windowClass = FindClass(className);
    if (!windowClass) return nullptr;
    Session& session = Current();
    Window* parentWindow = nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child) {
        parentWindow = WindowFor(parent);
        if (!parentWindow) return nullptr;
    } else if (parent && !WindowFor(parent)) {
        return nullptr;
    }

    auto [value, window] = session.windows.Add();
    HWND handle = AsHandle<HWND>(value);
    window->handle = handle;
    window->windowClass = *windowClass;
    window->procedure = windowClass->procedure;
    window->text = windowName ? windowName : "";
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (child) {
        window->parent = parent;
        window->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
        x += parentWindow->rect.left;
        y += parentWindow->rect.top;
        parentWindow->children.push_back(handle);
    } else {
        window->owner = parent ? TopLevelOf(parent) : nullptr;
    }
    window->rect = RECT{x, y, x + width, y + height};

    const LPCSTR namedClass = IS_INTRESOURCE(className) ? nullptr : className;
    CREATESTRUCTA create{param,      instance,   menu,   parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, namedClass, exStyle};
    if (!child) PlaceOnTop(*window);
    // The messages of every new window, in the system's order; any of them
    // may destroy it, and a refused WM_NCCREATE or WM_CREATE ends it.
    if (!CallWindow(*window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        if (WindowFor(handle)) DestroyWindow(handle);
        return nullptr;
    }
    RECT frame = window->rect;
    if (!Send(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&frame))) return nullptr;
    window = WindowFor(handle);
    if (CallWindow(*window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!Send(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height))) return nullptr;
    if (!Send(handle, WM_MOVE, 0, MAKELPARAM(create.x, create.y))) return nullptr;
    window = WindowFor(handle);
    if (style & WS_VISIBLE) {
        if (!child) return ShowNewTopLevel(handle) ? handle : nullptr;
        window->style |= WS_VISIBLE;
        window->visible = true;
        MarkForPaint(*window);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    RecordCall("DestroyWindow");
    Window* window = WindowFor(handle);
    if (!window || window->destroying) return FALSE;
    window->destroying = true;
    Session& session = Current();
    RECT area = window->rect;
    bool uncover = window->visible && !window->parent;

    if (uncover) {
        HideForDestruction(handle);
        if (!(window = WindowFor(handle))) return TRUE;
    }
    CallWindow(*window, WM_DESTROY, 0, 0);
    window = WindowFor(handle);
    if (!window) return TRUE;
    // Children go after their parent has been told.
    std::vector<HWND> children = window->children;
    for (HWND child : children) DestroyWindow(child);
    window = WindowFor(handle);
    if (!window) return TRUE;
    CallWindow(*window, WM_NCDESTROY, 0, 0);
    window = WindowFor(handle);
    if (!window) return TRUE;

    if (Window* parent = WindowFor(window->parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    session.zOrder.erase(std::remove(session.zOrder.begin(), session.zOrder.end(), handle), session.zOrder.end());
    RemoveTimersOf(handle);
    DetachDeviceContexts(handle);
    if (session.focusWindow && IsDescendant(session.focusWindow, handle)) session.focusWindow = nullptr;
    if (session.activeWindow == handle) {
        HWND next = window->owner && WindowFor(window->owner) ? window->owner : nullptr;
        session.activeWindow = next;
        session.focusWindow = next;
    }
    session.windows.Remove(handle);
    if (uncover) session.display().UncoverDesktop(area);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return WindowFor(window) != nullptr; }

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    RecordCall("GetClientRect");
    Window* window = WindowFor(handle);
    if (!window || !rect) return FALSE;
    *rect = RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    return TRUE;
}

HWND WINAPI GetActiveWindow(void) {
    RecordCall("GetActiveWindow");
    return Current().activeWindow;
}

HWND WINAPI GetFocus(void) { return Current().focusWindow; }

HWND WINAPI SetFocus(HWND handle) {
    Session& session = Current();
    HWND previous = session.focusWindow;
    if (handle && !WindowFor(handle)) return nullptr;
    if (previous == handle) return previous;
    session.focusWindow = handle;
    if (Window* old = WindowFor(previous)) CallWindow(*old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (Window* now = WindowFor(handle)) CallWindow(*now, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND WINAPI GetParent(HWND handle) {
    Window* window = WindowFor(handle);
    if (!window) return nullptr;
    return window->parent ? window->parent : window->owner;
}

// A window's first child and the sibling after a child, in creation order.
HWND WINAPI GetWindow(HWND handle, UINT relation) {
    Window* window = WindowFor(handle);
    if (!window) return nullptr;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    if (relation != GW_HWNDNEXT || !window->parent) return nullptr;
    const auto& siblings = WindowFor(window->parent)->children;
    auto at = std::find(siblings.begin(), siblings.end(), handle);
    return at != siblings.end() && at + 1 != siblings.end() ? *(at + 1) : nullptr;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect) {
    Window* window = WindowFor(handle);
    if (!window || !rect) return FALSE;
    *rect = window->rect;
    return TRUE;
}

// A window's client area is the whole window here, so a point moves by the
// difference of the two windows' top-left corners (the screen for none).
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT fromOrigin{0, 0}, toOrigin{0, 0};
    if (Window* w = WindowFor(from)) fromOrigin = POINT{w->rect.left, w->rect.top};
    if (Window* w = WindowFor(to)) toOrigin = POINT{w->rect.left, w->rect.top};
    LONG dx = fromOrigin.x - toOrigin.x, dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

int WINAPI GetSystemMetrics(int index) {
    RecordCall([&] { return "GetSystemMetrics(" + std::to_string(index) + ")"; });
    Display& display = Current().display();
    switch (index) {
        case SM_CXSCREEN:
            return display.Width();
        case SM_CYSCREEN:
            return display.Height();
        default:
            return 0;
    }
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return static_cast<int>(
        SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    return window ? CallWindow(*window, message, wParam, lParam) : 0;
}

// The default handling that programs rely on: closing destroys, also on the
// system's close command, painting erases with the class brush and
// validates, creation goes ahead, the client area answers the hit test, and
// the window keeps a text. Everything else is inert.
LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordCall([&] {
        char line[40];
        std::snprintf(line, sizeof line, "DefWindowProcA(0x%04X)", message);
        return std::string(line);
    });
    Window* window = WindowFor(handle);
    if (!window) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(handle, &paint);
            EndPaint(handle, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            GdiObject* brush = BrushFor(window->windowClass.background);
            if (!brush || brush->hollow) return 0;
            FillScreenRect(window->rect, brush->colour);
            return 1;
        }
        case WM_NCCREATE:
            return TRUE;  // creation goes ahead
        case WM_NCACTIVATE:
            return TRUE;  // the change of state goes ahead
        case WM_NCHITTEST: {
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const RECT& r = window->rect;
            bool inside = point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
            return inside ? HTCLIENT : 0;
        }
        case WM_SYSCOMMAND:
            // The low four bits of a system command are the system's own.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(handle, WM_CLOSE, 0, 0);
            return 0;
        case WM_SETTEXT:
            window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return TRUE;
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam) return 0;
            size_t length = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), window->text.data(), length);
            reinterpret_cast<char*>(lParam)[length] = '\0';
            return static_cast<LRESULT>(length);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(window->text.size());
        default:
            return 0;
    }
}

}  // extern "C"
