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
// also works out what a dot needs: one subtraction and one unsigned compare
// per axis, whose differences then address the pixel from the clip
// rectangle's top-left corner.
struct Surface {
    uint32_t* pixels = nullptr;
    ptrdiff_t stride = 0;
    int originX = 0;
    int originY = 0;
    RECT clip{};
    uint32_t* clipCorner = nullptr;  // the pixel at (clip.left, clip.top); pixels for an empty clip
    uint32_t clipWidth = 0;
    uint32_t clipHeight = 0;

    static Surface Make(uint32_t* pixels, int stride, int originX, int originY, RECT clip) {
        Surface surface;
        surface.pixels = pixels;
        surface.stride = stride;
        surface.originX = originX;
        surface.originY = originY;
        surface.clip = clip;
        surface.clipWidth = clip.right > clip.left ? static_cast<uint32_t>(clip.right - clip.left) : 0;
        surface.clipHeight = clip.bottom > clip.top ? static_cast<uint32_t>(clip.bottom - clip.top) : 0;
        const bool empty = surface.clipWidth == 0 || surface.clipHeight == 0;
        surface.clipCorner =
            empty ? pixels : pixels + ((static_cast<ptrdiff_t>(originY) + clip.top) * stride + originX + clip.left);
        return surface;
    }

    bool Contains(int x, int y) const { return Column(x) < clipWidth && Row(y) < clipHeight; }
    // A point inside the clip rectangle; the offsets from its corner are the
    // differences that Contains compares, so a check and a copy share them.
    uint32_t* At(int x, int y) const { return clipCorner + (static_cast<ptrdiff_t>(Row(y)) * stride + Column(x)); }

private:
    uint32_t Column(int x) const { return static_cast<uint32_t>(x) - static_cast<uint32_t>(clip.left); }
    uint32_t Row(int y) const { return static_cast<uint32_t>(y) - static_cast<uint32_t>(clip.top); }
};

// What a one-pixel copy needs of a surface, held by value.
struct PixelWindow {
    uint32_t* clipCorner = nullptr;
    ptrdiff_t stride = 0;
    uint32_t clipLeft = 0;
    uint32_t clipTop = 0;
    uint32_t clipWidth = 0;
    uint32_t clipHeight = 0;

    PixelWindow() = default;
    explicit PixelWindow(const Surface& surface)
        : clipCorner(surface.clipCorner),
          stride(surface.stride),
          clipLeft(static_cast<uint32_t>(surface.clip.left)),
          clipTop(static_cast<uint32_t>(surface.clip.top)),
          clipWidth(surface.clipWidth),
          clipHeight(surface.clipHeight) {}
    bool Contains(int x, int y) const { return Column(x) < clipWidth && Row(y) < clipHeight; }
    // A point inside the clip rectangle.
    uint32_t* At(int x, int y) const { return clipCorner + (static_cast<ptrdiff_t>(Row(y)) * stride + Column(x)); }

private:
    uint32_t Column(int x) const { return static_cast<uint32_t>(x) - clipLeft; }
    uint32_t Row(int y) const { return static_cast<uint32_t>(y) - clipTop; }
};

}  // namespace platform

#endif
