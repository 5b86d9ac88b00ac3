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
// from what was shown before. A run of 32 pixels is first only asked
// whether any differs, with no branch, which the compiler makes vector
// instructions; only the runs that do are written, and only the first and
// the last of them are looked through pixel by pixel.
inline Span ConvertChanged(const PixelFormat& format, const uint32_t* colours, uint32_t* shown, int first, int last) {
    constexpr int kRun = 32;
    auto convert = [&](auto toPixel) {
        Span changed{last, first};
        bool found = false;
        for (int start = first; start < last; start += kRun) {
            const int end = std::min(start + kRun, last);
            uint32_t differs = 0;
            if (end - start == kRun) {
                // A count the compiler knows, so that it needs no remainder loop.
                for (int i = 0; i < kRun; ++i) differs |= toPixel(colours[start + i]) ^ shown[start + i];
            } else {
                for (int x = start; x < end; ++x) differs |= toPixel(colours[x]) ^ shown[x];
            }
            if (!differs) continue;
            if (!found) {
                int x = start;
                while (toPixel(colours[x]) == shown[x]) ++x;
                changed.first = x;
                found = true;
            }
            int x = end;
            while (toPixel(colours[x - 1]) == shown[x - 1]) --x;
            changed.last = x;
            if (end - start == kRun) {
                for (int i = 0; i < kRun; ++i) shown[start + i] = toPixel(colours[start + i]);
            } else {
                for (x = start; x < end; ++x) shown[x] = toPixel(colours[x]);
            }
        }
        return changed;
    };
    if (format.redShift == 16 && format.greenShift == 8 && format.blueShift == 0)
        // The usual visual: red and blue trade places, with constant shifts.
        return convert([](uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); });
    return convert([&format](uint32_t c) { return format.FromColour(c); });
}

// Brings the shown image (a row every stride pixels) up to date where the
// tiles say the framebuffer changed, and hands put each rectangle that now
// differs from what was shown: in each run of changed tiles, the smallest
// rectangle around the pixels that differ, none when none does.
template <typename Put>
void PresentChanges(const PixelFormat& format, const uint32_t* colours, int width, uint32_t* shown, ptrdiff_t stride,
                    ChangedTiles& changes, Put&& put) {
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
