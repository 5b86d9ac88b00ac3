/*
 * Holds a picture in one of two forms, settled at construction: runs of one colour with an index
 * of where each row starts, or plain pixels. CopyRow tells them apart by whether pixels_ is empty,
 * so only one form may be filled.
 */
#include "desktop_picture.h"

#include <algorithm>

namespace platform {

DesktopPicture::DesktopPicture(int width, int height) : width_(width) {
    // One black run spans each row, so a row's first run has the row's own number; the extra entry
    // closes the last row.
    runs_.assign(static_cast<size_t>(height), Run{0, static_cast<uint32_t>(width)});
    rowStart_.resize(static_cast<size_t>(height) + 1);
    for (size_t row = 0; row < rowStart_.size(); ++row) rowStart_[row] = static_cast<uint32_t>(row);
}

DesktopPicture::DesktopPicture(const uint32_t* pixels, int width, int height) : width_(width) {
    const size_t area = static_cast<size_t>(width) * height;
    // A run takes two pixels' room: beyond half as many runs as pixels, the
    // pixels themselves are smaller.
    const size_t mostRuns = area / 2;
    rowStart_.reserve(static_cast<size_t>(height) + 1);
    // Both loops stop once the limit is passed, as the runs are then discarded.
    for (int y = 0; y < height && runs_.size() <= mostRuns; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width && runs_.size() <= mostRuns;) {
            const uint32_t colour = row[x];
            while (x < width && row[x] == colour) ++x;
            // The end is exclusive: a row A A B gives runs ending at 2 and 3.
            runs_.push_back(Run{colour, static_cast<uint32_t>(x)});
        }
    }
    if (runs_.size() > mostRuns) {
        runs_ = {};
        rowStart_ = {};
        pixels_.assign(pixels, pixels + area);
        return;
    }
    rowStart_.push_back(static_cast<uint32_t>(runs_.size()));
    runs_.shrink_to_fit();
}

void DesktopPicture::CopyRow(int y, int left, int right, uint32_t* to) const {
    if (!pixels_.empty()) {
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        std::copy(row + left, row + right, to);
        return;
    }
    // The next row's start bounds this one. With runs ending at 2, 5 and 9, left = 5 finds the one
    // ending at 9. The range must lie within the row, or the loop runs into later runs.
    const Run* run = runs_.data() + rowStart_[y];
    const Run* last = runs_.data() + rowStart_[y + 1];
    // The run that holds the first pixel asked for, then run after run.
    run = std::upper_bound(run, last, static_cast<uint32_t>(left), [](uint32_t x, const Run& r) { return x < r.end; });
    for (int x = left; x < right; ++run) {
        const int end = std::min<int>(static_cast<int>(run->end), right);
        std::fill(to + (x - left), to + (end - left), run->colour);
        x = end;
    }
}

size_t DesktopPicture::Bytes() const {
    return runs_.size() * sizeof(Run) + rowStart_.size() * sizeof(uint32_t) + pixels_.size() * sizeof(uint32_t);
}

}  // namespace platform
