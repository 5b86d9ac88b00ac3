// The pixels that a device context draws on.
#ifndef KESTROVA_PLATFORM_GDI_SURFACE_H
#define KESTROVA_PLATFORM_GDI_SURFACE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "changed_tiles.h"

namespace platform {

// Pixels addressed in a device context's own coordinates: (0, 0) is the
// pixel at (originX, originY) of the memory, and only the clip rectangle
// (in device-context coordinates) may be drawn or read. Made by Make, which
// keeps just what addressing needs: a dot takes one subtraction and one
// unsigned compare per axis, whose differences then address the pixel from
// the clip rectangle's top-left corner. Small enough to be copied where a
// path wants a surface at hand.
struct Surface {
    uint32_t* clipCorner = nullptr;  // the pixel at the clip's top-left corner; the memory for an empty clip
    ptrdiff_t stride = 0;
    LONG clipLeft = 0;
    LONG clipTop = 0;
    uint32_t clipWidth = 0;
    uint32_t clipHeight = 0;
    const uint32_t* memory = nullptr;  // what a copy within one memory compares
    // The screen's: where its (0, 0) lies on the screen, and what to tell of drawing.
    ChangedTiles* changes = nullptr;
    LONG screenX = 0;
    LONG screenY = 0;

    static Surface Make(uint32_t* pixels, int stride, int originX, int originY, RECT clip) {
        Surface surface;
        surface.memory = pixels;
        surface.stride = stride;
        surface.clipLeft = clip.left;
        surface.clipTop = clip.top;
        surface.clipWidth = clip.right > clip.left ? static_cast<uint32_t>(clip.right - clip.left) : 0;
        surface.clipHeight = clip.bottom > clip.top ? static_cast<uint32_t>(clip.bottom - clip.top) : 0;
        const bool empty = surface.clipWidth == 0 || surface.clipHeight == 0;
        const ptrdiff_t corner = (static_cast<ptrdiff_t>(originY) + clip.top) * stride + originX + clip.left;
        surface.clipCorner = empty ? pixels : pixels + corner;
        return surface;
    }

    LONG ClipRight() const { return clipLeft + static_cast<LONG>(clipWidth); }
    LONG ClipBottom() const { return clipTop + static_cast<LONG>(clipHeight); }
    bool Contains(int x, int y) const { return Column(x) < clipWidth && Row(y) < clipHeight; }
    // A point inside the clip rectangle; the offsets from its corner are the
    // differences that Contains compares, so a check and a copy share them.
    uint32_t* At(int x, int y) const { return clipCorner + (static_cast<ptrdiff_t>(Row(y)) * stride + Column(x)); }

private:
    uint32_t Column(int x) const { return static_cast<uint32_t>(x) - static_cast<uint32_t>(clipLeft); }
    uint32_t Row(int y) const { return static_cast<uint32_t>(y) - static_cast<uint32_t>(clipTop); }
};

// Drawing on the screen tells the display where, so that it shows only what
// changed; a bitmap's surface has nothing to tell. The point or the area is
// one the call has drawn, inside the surface's clip.
inline void NoteDrawn(const Surface& surface, int x, int y) {
    if (surface.changes) surface.changes->Mark(surface.screenX + x, surface.screenY + y);
}
inline void NoteDrawn(const Surface& surface, int x, int y, int width, int height) {
    if (surface.changes)
        surface.changes->Mark(
            RECT{surface.screenX + x, surface.screenY + y, surface.screenX + x + width, surface.screenY + y + height});
}

}  // namespace platform

#endif
