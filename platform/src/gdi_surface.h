// The pixels that a device context draws on.
#ifndef KESTROVA_PLATFORM_GDI_SURFACE_H
#define KESTROVA_PLATFORM_GDI_SURFACE_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace platform {

// Pixels addressed in a device context's own coordinates: (0, 0) is the
// pixel at (originX, originY) of the memory, and only the clip rectangle
// (in device-context coordinates) may be drawn or read.
struct Surface {
    uint32_t* pixels = nullptr;
    int stride = 0;
    int originX = 0;
    int originY = 0;
    RECT clip{};

    bool Contains(int x, int y) const { return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom; }
    uint32_t* At(int x, int y) const {
        return pixels + static_cast<ptrdiff_t>(y + originY) * stride + (x + originX);
    }
};

}  // namespace platform

#endif
