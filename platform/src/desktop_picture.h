// The desktop picture that windows cover, kept as runs of one colour row by
// row: a desktop of plain colours and windows, or a daemon's black window,
// takes a small part of a frame. A picture with too many runs to gain from
// them (a photograph) is kept pixel by pixel instead.
#ifndef KESTROVA_PLATFORM_DESKTOP_PICTURE_H
#define KESTROVA_PLATFORM_DESKTOP_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class DesktopPicture {
public:
    // A black picture.
    DesktopPicture(int width, int height);
    DesktopPicture(const uint32_t* pixels, int width, int height);

    // Pixels [left, right) of row y, into to[0] to to[right - left - 1].
    void CopyRow(int y, int left, int right, uint32_t* to) const;
    // What the picture takes in memory, in bytes.
    size_t Bytes() const;

private:
    struct Run {
        uint32_t colour;
        uint32_t end;  // the column after the run's last
    };
    int width_;
    std::vector<Run> runs_;           // row by row; empty when the pixels are kept instead
    std::vector<uint32_t> rowStart_;  // each row's first run, and one past the last row's
    std::vector<uint32_t> pixels_;
};

}  // namespace platform

#endif
