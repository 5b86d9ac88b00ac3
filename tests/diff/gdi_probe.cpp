// GDI clipping as the painter relies on it: SetPixelV and BitBlt at and past
// the edges of a memory surface and of a full-screen window, what GetPixel
// reads back, and GetDC(NULL) as the screen.
#include "probe.h"

namespace {

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;  // draws nothing, as the desktop start
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Colour(COLORREF c) {
    char text[16];
    if (c == CLR_INVALID) return "invalid";
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(c));
    return text;
}

constexpr int kSide = 16;

COLORREF Pattern(int x, int y) { return RGB(x * 8 + 1, y * 8 + 2, 200); }

void Fill(HDC dc) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) SetPixelV(dc, x, y, Pattern(x, y));
}

void Clear(HDC dc, COLORREF colour) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) SetPixelV(dc, x, y, colour);
}

// The copied pixels of a memory surface, as a count and a check that each
// one came from its own offset.
void ShowBlit(HDC destination, HDC source, int x, int y, int w, int h, int sx, int sy) {
    Clear(destination, RGB(0, 0, 0));
    BOOL ok = BitBlt(destination, x, y, w, h, source, sx, sy, SRCCOPY);
    int copied = 0, misplaced = 0;
    for (int py = 0; py < kSide; ++py) {
        for (int px = 0; px < kSide; ++px) {
            COLORREF c = GetPixel(destination, px, py);
            if (c == RGB(0, 0, 0)) continue;
            ++copied;
            if (c != Pattern(px - x + sx, py - y + sy)) ++misplaced;
        }
    }
    probe::Line("BitBlt(memory, %d, %d, %d, %d, memory, %d, %d) = %d: %d pixels copied, %d misplaced", x, y, w, h, sx,
                sy, ok != 0, copied, misplaced);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    COLORREF desktop = GetPixel(screen, width / 2, height / 3);
    probe::Line("GetDC(NULL) reads the desktop's colour at its corners: %d %d", GetPixel(screen, 0, 0) == desktop,
                GetPixel(screen, width - 1, height - 1) == desktop);
    probe::Line("GetDC(NULL) past the screen's edges: %s %s %s", Colour(GetPixel(screen, -1, 0)).c_str(),
                Colour(GetPixel(screen, width, 0)).c_str(), Colour(GetPixel(screen, 0, height)).c_str());

    // Memory surfaces, compatible with the screen.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HDC other = CreateCompatibleDC(screen);
    HBITMAP otherBitmap = CreateCompatibleBitmap(screen, kSide, kSide);
    HGDIOBJ otherPrevious = SelectObject(other, otherBitmap);
    Fill(memory);
    probe::Line("a memory surface keeps exact colours: %d", GetPixel(memory, 3, 5) == Pattern(3, 5));
    const POINT pixels[] = {{0, 0}, {15, 15}, {-1, 0}, {0, -1}, {16, 0}, {0, 16}, {-100, -100}, {1000, 5}};
    for (const POINT& p : pixels) {
        BOOL set = SetPixelV(other, p.x, p.y, RGB(9, 8, 7));
        probe::Line("SetPixelV(memory, %ld, %ld) = %d, GetPixel %s", static_cast<long>(p.x), static_cast<long>(p.y),
                    set != 0, Colour(GetPixel(other, p.x, p.y)).c_str());
    }
    const struct {
        int x, y, w, h, sx, sy;
    } blits[] = {
        {0, 0, 16, 16, 0, 0}, {4, 4, 4, 4, 4, 4},   {-4, -4, 8, 8, 0, 0},  {12, 12, 8, 8, 0, 0},
        {0, 0, 8, 8, -4, -4}, {0, 0, 8, 8, 12, 12}, {0, 0, 16, 16, 20, 0}, {20, 0, 4, 4, 0, 0},
        {3, 2, 1, 1, 9, 9},   {0, 0, 0, 5, 0, 0},   {-8, 0, 32, 4, -8, 0}, {5, 5, 100, 100, 5, 5},
    };
    for (const auto& b : blits) ShowBlit(other, memory, b.x, b.y, b.w, b.h, b.sx, b.sy);

    // A full-screen window that draws nothing but what the probe puts there.
    probe::RegisterWindowClass(instance, "ProbeGdiClass", QuietProc);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "ProbeGdiClass", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, instance, nullptr);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    HDC windowDC = GetDC(window);
    const POINT edges[] = {{0, 0}, {width - 1, height - 1}, {-1, 10}, {10, -1}, {width, 10}, {10, height}};
    for (const POINT& p : edges) {
        BOOL set = SetPixelV(windowDC, p.x, p.y, RGB(250, 0, 0));
        probe::Line("SetPixelV(window, w%+ld, h%+ld) = %d, GetPixel %s", static_cast<long>(p.x - width),
                    static_cast<long>(p.y - height), set != 0, Colour(GetPixel(windowDC, p.x, p.y)).c_str());
    }
    // What GetDC(NULL) reads where a window has drawn depends, on Wine, on
    // when the X server gets the window's pixels: the painter reads the
    // screen only before its window shows, and so does this probe.
    // The window's edges: a copy that runs past them keeps what lies inside.
    BOOL ok = BitBlt(windowDC, width - 8, height - 8, 16, 16, memory, 0, 0, SRCCOPY);
    probe::Line("BitBlt past the window's bottom-right = %d: corner %d, inside %d", ok != 0,
                GetPixel(windowDC, width - 1, height - 1) == Pattern(7, 7),
                GetPixel(windowDC, width - 8, height - 8) == Pattern(0, 0));
    ok = BitBlt(windowDC, -8, -8, 16, 16, memory, 0, 0, SRCCOPY);
    probe::Line("BitBlt past the window's top-left = %d: corner %d", ok != 0,
                GetPixel(windowDC, 0, 0) == Pattern(8, 8));
    // Reading the window back into memory, the way the painter takes its snapshot.
    Clear(other, RGB(0, 0, 0));
    ok = BitBlt(other, 0, 0, kSide, kSide, windowDC, width - 8, height - 8, SRCCOPY);
    probe::Line("BitBlt from the window's bottom-right = %d: inside %d, past the edge %s", ok != 0,
                GetPixel(other, 7, 7) == Pattern(7, 7), Colour(GetPixel(other, 12, 12)).c_str());

    ReleaseDC(window, windowDC);
    DestroyWindow(window);
    SelectObject(other, otherPrevious);
    DeleteObject(otherBitmap);
    DeleteDC(other);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 0;
}
