// Where the framebuffer changed since it was last shown, in tiles of 32 by
// 16 pixels. The drawing calls mark what they touch, so that a display on a
// real screen looks only there instead of comparing whole frames.
#ifndef KESTROVA_PLATFORM_CHANGED_TILES_H
#define KESTROVA_PLATFORM_CHANGED_TILES_H

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class ChangedTiles {
public:
    static constexpr int kColumnShift = 5;  // 32 pixels a tile
    static constexpr int kRowShift = 4;     // 16 rows a tile

    ChangedTiles(int width, int height)
        : width_(width),
          height_(height),
          columns_(((width - 1) >> kColumnShift) + 1),
          tiles_(static_cast<size_t>(columns_) * (((height - 1) >> kRowShift) + 1), 0) {}

    // A pixel on the screen: 0 <= x < width, 0 <= y < height.
    void Mark(int x, int y) { tiles_[static_cast<size_t>(y >> kRowShift) * columns_ + (x >> kColumnShift)] = 1; }
    // Any area, clipped to the screen.
    void Mark(const RECT& area) {
        int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, width_);
        int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, height_);
        if (left >= right || top >= bottom) return;
        for (int row = top >> kRowShift; row <= (bottom - 1) >> kRowShift; ++row)
            std::fill_n(tiles_.begin() + static_cast<ptrdiff_t>(row) * columns_ + (left >> kColumnShift),
                        ((right - 1) >> kColumnShift) - (left >> kColumnShift) + 1, 1);
    }

    // Hands each run of changed tiles in a row of tiles to visit, as a
    // rectangle clipped to the screen, top to bottom and left to right;
    // afterwards nothing is marked.
    template <typename Visit>
    void Take(Visit&& visit) {
        const int rows = static_cast<int>(tiles_.size() / columns_);
        for (int row = 0; row < rows; ++row) {
            uint8_t* tiles = tiles_.data() + static_cast<size_t>(row) * columns_;
            for (int column = 0; column < columns_;) {
                if (!tiles[column]) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < columns_ && tiles[column]) tiles[column++] = 0;
                visit(RECT{first << kColumnShift, row << kRowShift, std::min(column << kColumnShift, width_),
                           std::min((row + 1) << kRowShift, height_)});
            }
        }
    }

private:
    int width_;
    int height_;
    int columns_;
    std::vector<uint8_t> tiles_;
};

}  // namespace platform

#endif
