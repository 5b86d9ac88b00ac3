// Pixels between the platform's framebuffer (COLORREF, 0x00BBGGRR) and an X
// image of a TrueColor visual with 8-bit channels, 32 bits a pixel. Kept
// apart from Xlib so that the conversions run, and are tested, without an X
// server.
#ifndef KESTROVA_PLATFORM_X11_PIXELS_H
#define KESTROVA_PLATFORM_X11_PIXELS_H

#include <cstdint>
#include <cstring>
#include <optional>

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

// Brings one row of the shown image up to date with the framebuffer's row,
// and tells which part of it changed. presented keeps the colours last
// shown, so that an unchanged row costs one memcmp and only the changed part
// is converted.
inline Span UpdateRow(const PixelFormat& format, const uint32_t* colours, uint32_t* presented, uint32_t* shown,
                      int width) {
    if (std::memcmp(colours, presented, sizeof(uint32_t) * width) == 0) return Span{};
    int first = 0, last = width;
    while (colours[first] == presented[first]) ++first;
    while (colours[last - 1] == presented[last - 1]) --last;
    if (format.redShift == 16 && format.greenShift == 8 && format.blueShift == 0) {
        // The usual visual: red and blue trade places, with constant shifts.
        for (int x = first; x < last; ++x) {
            uint32_t c = colours[x];
            shown[x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    } else {
        for (int x = first; x < last; ++x) shown[x] = format.FromColour(colours[x]);
    }
    std::memcpy(presented + first, colours + first, sizeof(uint32_t) * (last - first));
    return Span{first, last};
}

}  // namespace platform

#endif
