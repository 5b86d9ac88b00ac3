// The pixels that a device context draws on.
#ifndef KESTROVA_PLATFORM_GDI_SURFACE_H
#define KESTROVA_PLATFORM_GDI_SURFACE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// Pixels addressed in a device context's own coordinates: (0, 0) is the
// pixel at (originX, originY) of the memory, and only the clip rectangle
// (in device-context coordinates) may be drawn or read. Made by Make, which
// also works out what a dot needs: one unsigned compare per axis and one
// multiply-add.
struct Surface {
    uint32_t* pixels = nullptr;
    int stride = 0;
    int originX = 0;
    int originY = 0;
    RECT clip{};
    ptrdiff_t originOffset = 0;
    uint32_t clipWidth = 0;
    uint32_t clipHeight = 0;

    static Surface Make(uint32_t* pixels, int stride, int originX, int originY, RECT clip) {
        Surface surface;
        surface.pixels = pixels;
        surface.stride = stride;
        surface.originX = originX;
        surface.originY = originY;
        surface.clip = clip;
        surface.originOffset = static_cast<ptrdiff_t>(originY) * stride + originX;
        surface.clipWidth = clip.right > clip.left ? static_cast<uint32_t>(clip.right - clip.left) : 0;
        surface.clipHeight = clip.bottom > clip.top ? static_cast<uint32_t>(clip.bottom - clip.top) : 0;
        return surface;
    }

    bool Contains(int x, int y) const {
        return static_cast<uint32_t>(x) - static_cast<uint32_t>(clip.left) < clipWidth &&
               static_cast<uint32_t>(y) - static_cast<uint32_t>(clip.top) < clipHeight;
    }
    uint32_t* At(int x, int y) const { return pixels + (originOffset + static_cast<ptrdiff_t>(y) * stride + x); }
};

}  // namespace platform

#endif
