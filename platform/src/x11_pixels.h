// Pixels between the platform's framebuffer (COLORREF, 0x00BBGGRR) and an X
// image of a TrueColor visual with 8-bit channels, 32 bits a pixel. Kept
// apart from Xlib so that the conversions run, and are tested, without an X
// server.
#ifndef KESTROVA_PLATFORM_X11_PIXELS_H
#define KESTROVA_PLATFORM_X11_PIXELS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "changed_tiles.h"

namespace platform {

// Where the visual keeps each 8-bit channel: the shift of its lowest bit.
struct PixelFormat {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;

    // From the visual's channel masks; none when a channel is not 8 bits wide.
    static std::optional<PixelFormat> FromMasks(unsigned long red, unsigned long green, unsigned long blue) {
        auto shiftOf = [](unsigned long mask) -> int {
            if (mask == 0) return -1;
            int shift = 0;
            while (!(mask & 1)) mask >>= 1, ++shift;
            return mask == 0xFF && shift <= 24 ? shift : -1;
        };
        PixelFormat format{shiftOf(red), shiftOf(green), shiftOf(blue)};
        if (format.redShift < 0 || format.greenShift < 0 || format.blueShift < 0) return std::nullopt;
        return format;
    }

    uint32_t FromColour(uint32_t colour) const {
        return ((colour & 0xFF) << redShift) | (((colour >> 8) & 0xFF) << greenShift) |
               (((colour >> 16) & 0xFF) << blueShift);
    }
    uint32_t ToColour(uint32_t pixel) const {
        return ((pixel >> redShift) & 0xFF) | (((pixel >> greenShift) & 0xFF) << 8) |
               (((pixel >> blueShift) & 0xFF) << 16);
    }
};

// The pixels [first, last) of a row; empty when first == last.
struct Span {
    int first = 0;
    int last = 0;
    bool Empty() const { return first >= last; }
};

// Brings the pixels [first, last) of a row of the shown image up to date
// with the framebuffer's row, and tells which part of them now differs
// from what was shown before.
inline Span ConvertChanged(const PixelFormat& format, const uint32_t* colours, uint32_t* shown, int first, int last) {
    Span changed{last, first};
    auto convert = [&](auto toPixel) {
        for (int x = first; x < last; ++x) {
            const uint32_t pixel = toPixel(colours[x]);
            if (pixel == shown[x]) continue;
            shown[x] = pixel;
            changed.first = std::min(changed.first, x);
            changed.last = x + 1;
        }
    };
    if (format.redShift == 16 && format.greenShift == 8 && format.blueShift == 0)
        // The usual visual: red and blue trade places, with constant shifts.
        convert([](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); });
    else
        convert([&format](uint32_t c) { return format.FromColour(c); });
    return changed;
}

// Brings the shown image (a row every stride pixels) up to date where the
// tiles say the framebuffer changed, and hands put each rectangle that now
// differs from what was shown: in each run of changed tiles, the smallest
// rectangle around the pixels that differ, none when none does.
template <typename Put>
void PresentChanges(const PixelFormat& format, const uint32_t* colours, int width, uint32_t* shown,
                    ptrdiff_t stride, ChangedTiles& changes, Put&& put) {
    changes.Take([&](const RECT& run) {
        RECT differs{run.right, -1, run.left, -1};
        for (int y = run.top; y < run.bottom; ++y) {
            const Span span = ConvertChanged(format, colours + static_cast<ptrdiff_t>(y) * width,
                                             shown + static_cast<ptrdiff_t>(y) * stride, run.left, run.right);
            if (span.Empty()) continue;
            differs.left = std::min<LONG>(differs.left, span.first);
            differs.right = std::max<LONG>(differs.right, span.last);
            if (differs.top < 0) differs.top = y;
            differs.bottom = y + 1;
        }
        if (differs.top >= 0) put(differs);
    });
}

}  // namespace platform

#endif
