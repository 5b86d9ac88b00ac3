// Device contexts, bitmaps and brushes, and the two drawing operations the
// program uses: BitBlt with SRCCOPY and SetPixelV. Every surface holds 32-bit
// pixels as COLORREF values (0x00BBGGRR).
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "call_record.h"
#include "gdi_surface.h"
#include "session.h"

namespace platform {

namespace {

// Hands out device contexts and GDI objects by handle from the session's tables and moves pixels
// through them. A context carries a Surface, a view into the screen's memory or into the selected
// bitmap's pixels. BitBlt and SetPixelV look that view up, clip to it, write, and report screen
// drawing through NoteDrawn. The session's copyCache keeps the surfaces of a pair of contexts, so
// each function here that replaces or drops a context's surface also invalidates it. A bitmap's
// selectedInto names its context and blocks deletion while a surface still points at its pixels.
Surface BitmapSurface(GdiObject& bitmap) {
    return Surface::Make(bitmap.pixels.data(), bitmap.width, 0, 0, RECT{0, 0, bitmap.width, bitmap.height});
}

// A window's part of the screen, in the window's own coordinates; the whole
// screen for no window.
Surface WindowSurface(HWND handle) {
    Display& display = Current().display();
    RECT area{0, 0, display.Width(), display.Height()};
    if (Window* window = WindowFor(handle)) area = window->rect;
    // The clip is in window coordinates, cut to what lies on the screen. A window from -20 to 300
    // on a 640-pixel-wide screen gets the columns 20 to 320, and column 20 is the screen's column
    // 0.
    Surface surface = Surface::Make(display.Pixels(), display.Width(), area.left, area.top,
                                    RECT{std::max<LONG>(0, -area.left), std::max<LONG>(0, -area.top),
                                         std::min<LONG>(area.right, display.Width()) - area.left,
                                         std::min<LONG>(area.bottom, display.Height()) - area.top});
    // Only screen surfaces carry a change record; BitmapSurface leaves it null, which makes
    // NoteDrawn do nothing.
    surface.changes = &display.Changes();
    surface.screenX = area.left;
    surface.screenY = area.top;
    return surface;
}

}  // namespace

// The contexts stay in the table with an empty surface, whose zero clip size makes Contains reject
// every point. ReleaseDC can therefore still find the handle and return 1.
void DetachDeviceContexts(HWND window) {
    Session& session = Current();
    session.deviceContexts.ForEach([&](uintptr_t, DeviceContext& context) {
        if (context.kind != DeviceContext::Kind::Window || context.window != window) return;
        context.surface = Surface{};
        session.copyCache.Invalidate();
    });
}

// Brushes and bitmaps share one handle table, so a handle that is found may still be of the wrong
// kind.
GdiObject* BrushFor(HBRUSH brush) {
    GdiObject* object = Current().gdiObjects.Find(brush);
    return object && object->kind == GdiObject::Kind::Brush ? object : nullptr;
}

void FillScreenRect(const RECT& area, COLORREF colour) {
    Display& display = Current().display();
    int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, display.Width());
    int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, display.Height());
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = display.Pixels() + static_cast<size_t>(y) * display.Width();
        // The top byte is cleared to keep the 0x00BBGGRR form of stored pixels.
        std::fill(row + left, row + right, colour & 0x00FFFFFF);
    }
    display.Changes().Mark(area);
}

}  // namespace platform

using namespace platform;

namespace {

HDC NewDeviceContext(DeviceContext context) {
    auto [handle, dc] = Current().deviceContexts.Add(context);
    return AsHandle<HDC>(handle);
}

// Where two rectangles of the same size, one on each surface, are both inside
// their surfaces: clips the destination rectangle and moves the source with it.
bool ClipCopy(const Surface& destination, const Surface& source, int& x, int& y, int& width, int& height, int& sourceX,
              int& sourceY) {
    // Works on one axis, with the source's bounds shifted into destination coordinates. Position
    // -2, length 10 and source 5, with a destination of 0 to 100 and a source of 0 to 8, give
    // start 0 and end 1: one pixel is left, read from source 7. A zero or negative length ends at
    // or before its start and yields false.
    auto clipAxis = [](int& position, int& length, int& other, LONG low, LONG high, LONG otherLow, LONG otherHigh) {
        int start = std::max<LONG>({position, low, otherLow - (other - position)});
        int end = std::min<LONG>({static_cast<LONG>(position) + length, high, otherHigh - (other - position)});
        if (end <= start) return false;
        other += start - position;
        position = start;
        length = end - start;
        return true;
    };
    return clipAxis(x, width, sourceX, destination.clipLeft, destination.ClipRight(), source.clipLeft,
                    source.ClipRight()) &&
           clipAxis(y, height, sourceY, destination.clipTop, destination.ClipBottom(), source.clipTop,
                    source.ClipBottom());
}

// Copies what lies inside both surfaces. Overlapping copies on one surface go
// row by row in the safe direction.
void CopyRectangle(const Surface& destination, const Surface& source, int x, int y, int width, int height, int sourceX,
                   int sourceY) {
    if (!ClipCopy(destination, source, x, y, width, height, sourceX, sourceY)) return;
    NoteDrawn(destination, x, y, width, height);
    uint32_t* to = destination.At(x, y);
    const uint32_t* from = source.At(sourceX, sourceY);
    // Within one memory, a destination that lies later must be copied from the last row up, or the
    // first rows written would overwrite source rows not yet read. Overlap inside a single row is
    // left to memmove.
    bool upward = destination.memory == source.memory && to > from;
    for (int row = 0; row < height; ++row) {
        int r = upward ? height - 1 - row : row;
        std::memmove(to + static_cast<ptrdiff_t>(r) * destination.stride,
                     from + static_cast<ptrdiff_t>(r) * source.stride, sizeof(uint32_t) * width);
    }
}

}  // namespace

extern "C" {

HDC WINAPI GetDC(HWND window) {
    RecordCall("GetDC");
    // WindowSurface would give the whole screen for an unknown handle, so such a handle is refused
    // first; a null window does mean the screen.
    if (window && !WindowFor(window)) return nullptr;
    DeviceContext context;
    context.kind = DeviceContext::Kind::Window;
    context.window = window;
    context.surface = WindowSurface(window);
    return NewDeviceContext(context);
}

// The window must be the one given to GetDC, and memory contexts are refused; those end with
// DeleteDC.
int WINAPI ReleaseDC(HWND window, HDC dc) {
    RecordCall("ReleaseDC");
    Session& session = Current();
    DeviceContext* context = session.deviceContexts.Find(dc);
    if (!context || context->kind != DeviceContext::Kind::Window || context->window != window) return 0;
    // BitBlt's one-pixel path asks the cache before the table, so a pair left there would keep the
    // released handle drawing.
    session.copyCache.Invalidate();
    session.deviceContexts.Remove(dc);
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC dc) {
    RecordCall("CreateCompatibleDC");
    Session& session = Current();
    if (dc && !session.deviceContexts.Find(dc)) return nullptr;
    DeviceContext context;
    context.kind = DeviceContext::Kind::Memory;
    // A new memory context starts with the session's shared default bitmap, so it has a surface
    // before the caller selects one.
    context.bitmap = session.defaultBitmap;
    context.brush = session.stockBrushes[WHITE_BRUSH];
    GdiObject* defaultBitmap = session.gdiObjects.Find(session.defaultBitmap);
    context.surface = BitmapSurface(*defaultBitmap);
    HDC memory = NewDeviceContext(context);
    defaultBitmap->selectedInto = memory;
    return memory;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    RecordCall("CreateCompatibleBitmap");
    Session& session = Current();
    if (!session.deviceContexts.Find(dc) || width <= 0 || height <= 0) return nullptr;
    // The product is taken in 64 bits because 65536 by 65536 would overflow an int. The limit is
    // 268,435,456 pixels, which is 1 GiB at four bytes each.
    if (static_cast<long long>(width) * height > (1LL << 28)) return nullptr;  // beyond any screen
    auto [handle, bitmap] = session.gdiObjects.Add();
    bitmap->kind = GdiObject::Kind::Bitmap;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels.assign(static_cast<size_t>(width) * height, 0);
    return AsHandle<HBITMAP>(handle);
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    RecordCall("SelectObject");
    Session& session = Current();
    DeviceContext* context = session.deviceContexts.Find(dc);
    GdiObject* selected = session.gdiObjects.Find(object);
    if (!context || !selected) return nullptr;
    // A brush goes into either kind of context and leaves the surface alone, so the cache stays
    // valid.
    if (selected->kind == GdiObject::Kind::Brush) {
        HGDIOBJ previous = context->brush;
        context->brush = object;
        return previous;
    }
    // A bitmap goes into one memory device context at a time.
    if (context->kind != DeviceContext::Kind::Memory) return nullptr;
    // Selecting a bitmap again into the context that holds it is allowed, and a stock bitmap may
    // sit in several contexts at once.
    if (selected->selectedInto && selected->selectedInto != dc && !selected->stock) return nullptr;
    HGDIOBJ previous = context->bitmap;
    // The old bitmap is released before the new one is marked below. In the other order, selecting
    // the same bitmap again would leave it unmarked and open to deletion while in use.
    if (GdiObject* old = session.gdiObjects.Find(previous)) old->selectedInto = nullptr;
    context->bitmap = object;
    context->surface = BitmapSurface(*selected);
    session.copyCache.Invalidate();
    selected->selectedInto = dc;
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    RecordCall("DeleteObject");
    Session& session = Current();
    GdiObject* gdiObject = session.gdiObjects.Find(object);
    if (!gdiObject) return FALSE;
    // Stock objects are shared by the whole session, so the call reports success and keeps them.
    if (gdiObject->stock) return TRUE;
    if (gdiObject->selectedInto) return FALSE;  // still selected: the platform refuses
    session.gdiObjects.Remove(object);
    return TRUE;
}

BOOL WINAPI DeleteDC(HDC dc) {
    RecordCall("DeleteDC");
    Session& session = Current();
    DeviceContext* context = session.deviceContexts.Find(dc);
    if (!context || context->kind != DeviceContext::Kind::Memory) return FALSE;
    // The mark is cleared only if it names this context, since the shared default bitmap may by
    // now carry another context's handle. Afterwards DeleteObject accepts the caller's bitmap.
    if (GdiObject* bitmap = session.gdiObjects.Find(context->bitmap))
        if (bitmap->selectedInto == dc) bitmap->selectedInto = nullptr;
    session.copyCache.Invalidate();
    session.deviceContexts.Remove(dc);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC destinationDc, int x, int y, int width, int height, HDC sourceDc, int sourceX, int sourceY,
                   DWORD rasterOperation) {
    RecordCall("BitBlt");
    Session& session = Current();
    // The time is charged before any check, so a refused or fully clipped call costs the same as
    // one that draws.
    if (session.bitBltCost) ChargeTime(session.bitBltCost);
    if (rasterOperation != SRCCOPY) return FALSE;
    // Programs that draw dot by dot repeat the same pair of contexts, and a cached pair spares
    // both table lookups. A point outside either surface copies nothing and still returns TRUE, as
    // the general path does.
    if (width == 1 && height == 1) {
        if (const CopyCache::Pair* pair = session.copyCache.Find(destinationDc, sourceDc)) {
            if (pair->destination.Contains(x, y) && pair->source.Contains(sourceX, sourceY)) {
                *pair->destination.At(x, y) = *pair->source.At(sourceX, sourceY);
                NoteDrawn(pair->destination, x, y);
            }
            return TRUE;
        }
    }
    const Surface* destination = session.SurfaceOf(destinationDc);
    const Surface* source = session.SurfaceOf(sourceDc);
    if (!destination || !source) return FALSE;
    CopyRectangle(*destination, *source, x, y, width, height, sourceX, sourceY);
    // A copy of any size fills the cache, so one-pixel copies between the same two contexts can
    // take the short path from the next call on.
    session.copyCache.Keep(destinationDc, *destination, sourceDc, *source);
    return TRUE;
}

BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF colour) {
    RecordCall("SetPixelV");
    Session& session = Current();
    if (session.setPixelCost) ChargeTime(session.setPixelCost);
    const Surface* surface = session.SurfaceOf(dc);
    if (!surface) return FALSE;
    // A position outside the surface is clipped away, and the call still succeeds.
    if (!surface->Contains(x, y)) return TRUE;
    // A palette-relative colour (0x02 in the top byte) shows as its own RGB value.
    *surface->At(x, y) = colour & 0x00FFFFFF;
    NoteDrawn(*surface, x, y);
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    RecordCall("GetPixel");
    const Surface* surface = SurfaceOf(dc);
    // SetPixelV stores colours with a clear top byte, so a pixel it wrote is never equal to
    // CLR_INVALID.
    if (!surface || !surface->Contains(x, y)) return CLR_INVALID;
    return *surface->At(x, y);
}

HGDIOBJ WINAPI GetStockObject(int index) {
    RecordCall([&] { return "GetStockObject(" + std::to_string(index) + ")"; });
    // Only the brush indices are served, and this check also keeps the index inside the range used
    // for stockBrushes.
    if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
    return Current().stockBrushes[index];
}

}  // extern "C"
