// The desktop picture kept as runs of one colour, or pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop_picture.h"

namespace platform {
namespace {

std::vector<uint32_t> Row(const DesktopPicture& picture, int y, int left, int right) {
    std::vector<uint32_t> row(static_cast<size_t>(right - left), 0xDEADBEEF);
    picture.CopyRow(y, left, right, row.data());
    return row;
}

// Every part of every row reads back as the picture had it, whichever way
// it is kept; a picture of plain colours takes a small part of a frame,
// noise no more than one.
TEST(DesktopPicture, ReadsBackWhatItWasGivenInAFractionOfAFrameWhenItCan) {
    const int width = 97, height = 23;
    struct Case {
        const char* name;
        uint32_t (*pixel)(int x, int y);
        bool small;
    } cases[] = {
        {"one colour", [](int, int) -> uint32_t { return 0x808000; }, true},
        {"a window on a ground",
         [](int x, int y) -> uint32_t { return x >= 10 && x < 60 && y >= 5 && y < 15 ? 0xC0C0C0 : 0x808000; }, true},
        {"stripes a pixel wide", [](int x, int) -> uint32_t { return x % 2 ? 0xFFFFFF : 0; }, false},
        {"noise", [](int x, int y) -> uint32_t { return (x * 2654435761u) ^ (y * 40503u); }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = c.pixel(x, y);
        const DesktopPicture picture(pixels.data(), width, height);
        for (int y = 0; y < height; ++y)
            for (auto [left, right] : {std::pair{0, width}, std::pair{9, 10}, std::pair{10, 11}, std::pair{33, 96},
                                       std::pair{59, 61}, std::pair{96, 97}}) {
                const auto* row = pixels.data() + static_cast<size_t>(y) * width;
                EXPECT_EQ(Row(picture, y, left, right), std::vector<uint32_t>(row + left, row + right))
                    << c.name << ", row " << y << " from " << left << " to " << right;
            }
        const size_t frame = pixels.size() * sizeof(uint32_t);
        if (c.small) EXPECT_LT(picture.Bytes(), frame / 4) << c.name;
        else EXPECT_LE(picture.Bytes(), frame) << c.name;
    }
    const DesktopPicture black(width, height);
    EXPECT_EQ(Row(black, 22, 3, 8), std::vector<uint32_t>(5, 0));
}

}  // namespace
}  // namespace platform
