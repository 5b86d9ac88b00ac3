// Window classes and windows: creation, destruction, activation and focus,
// and the default window procedure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "call_record.h"
#include "session.h"

namespace platform {
namespace {

bool SameClassName(const std::string& a, const char* b) {
    size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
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

void Activate(HWND window) {
    Session& session = Current();
    session.activeWindow = window;
    session.focusWindow = window;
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

    CREATESTRUCTA create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, IS_INTRESOURCE(className) ? nullptr : className, exStyle};
    if (!child) PlaceOnTop(*window);
    if (CallWindow(*window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    window = WindowFor(handle);  // the procedure may have destroyed it
    if (!window) return nullptr;
    if (style & WS_VISIBLE) {
        window->style |= WS_VISIBLE;
        window->visible = true;
        MarkForPaint(*window);
        if (!child) Activate(handle);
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

    CallWindow(*window, WM_DESTROY, 0, 0);
    window = WindowFor(handle);
    if (!window) return TRUE;
    // Children go after their parent has been told.
    std::vector<HWND> children = window->children;
    for (HWND child : children) DestroyWindow(child);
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

int WINAPI GetSystemMetrics(int index) {
    RecordCall([&] { return "GetSystemMetrics(" + std::to_string(index) + ")"; });
    Display& display = Current().display();
    switch (index) {
        case SM_CXSCREEN: return display.Width();
        case SM_CYSCREEN: return display.Height();
        default: return 0;
    }
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text) {
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = WindowFor(handle);
    return window ? CallWindow(*window, message, wParam, lParam) : 0;
}

// The default handling that programs rely on: closing destroys, painting
// erases with the class brush and validates, and the window keeps a text.
// Everything else is inert.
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
        case WM_NCACTIVATE:
            return TRUE;  // the change of state goes ahead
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
