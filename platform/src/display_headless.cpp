#include "display.h"

#include <algorithm>

namespace platform {

Display::Display(int width, int height, std::optional<win32test::CallCosts> pace)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      changes_(width_, height_),
      desktop_(width_, height_) {
    if (pace) pace_.emplace(*pace);
}

void Display::SetDesktop(std::vector<uint32_t> picture) {
    picture.resize(pixels_.size(), 0);
    for (auto& pixel : picture) pixel &= 0x00FFFFFF;
    std::copy(picture.begin(), picture.end(), pixels_.begin());  // the surfaces keep pointing here
    KeepScreenAsDesktop();
}

void Display::KeepScreenAsDesktop() {
    desktop_ = DesktopPicture(width_, height_);  // the old picture goes before the new one is made
    desktop_ = DesktopPicture(pixels_.data(), width_, height_);
    changes_.Mark(RECT{0, 0, width_, height_});
}

void Display::UncoverDesktop(const RECT& area) {
    int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, width_);
    int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, height_);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        size_t row = static_cast<size_t>(y) * width_;
        desktop_.CopyRow(y, left, right, pixels_.data() + row + left);
    }
    changes_.Mark(area);
}

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;

// In memory, on a virtual clock: waiting moves the clock at once, and no
// input ever arrives but what tests queue.
class HeadlessDisplay final : public Display {
public:
    HeadlessDisplay(int width, int height, std::optional<win32test::CallCosts> pace) : Display(width, height, pace) {}

    uint32_t Now() const override { return static_cast<uint32_t>(now_ / kNanosecondsPerMillisecond); }
    void WaitUntil(uint32_t deadline) override {
        now_ = std::max(now_, static_cast<int64_t>(deadline) * kNanosecondsPerMillisecond);
        if (pace_) pace_->Restart(now_);
    }
    bool InputMayArrive() const override { return false; }
    // Paced, the clock catches up with the calls between stretches of drawing.
    void Poll() override {
        if (pace_) now_ += pace_->WaitAt(now_);
    }

private:
    int64_t now_ = 0;  // ns
};

}  // namespace

std::unique_ptr<Display> MakeHeadlessDisplay(int width, int height, std::optional<win32test::CallCosts> pace) {
    return std::make_unique<HeadlessDisplay>(width, height, pace);
}

}  // namespace platform
