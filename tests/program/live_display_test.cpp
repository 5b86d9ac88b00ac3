// The saver as a display on a real screen shows it, on the headless display:
// drawing at the pace of the calls' costs, and presenting only what changed.
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "painter/canvas.h"
#include "painter/painter.h"
#include "painter/random.h"
#include "program_test_support.h"
#include "session.h"
#include "x11_pixels.h"

namespace {

const std::string kMousePeek = "PeekMessageA(0x0200,0x0209,0)";
const std::string kKeyPeek = "PeekMessageA(0x0100,0x0108,0)";

class LiveDisplayTest : public ProgramTest {
protected:
    void Prepare(int width, int height, const std::vector<std::pair<const char*, UINT>>& settings) {
        StartAfresh(width, height);
        std::string section = "[ScreenSaver.Kestrova]\r\n";
        for (const auto& [key, value] : settings) section += std::string(key) + "=" + std::to_string(value) + "\r\n";
        WriteSettingsFile(section);
    }
    void Start() {
        ASSERT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
        window = win32test::WindowAt(0, 0);
        ASSERT_TRUE(win32test::RunUntilIdle());
    }
    LRESULT Tick() { return ScreenSaverProc(window, WM_TIMER, 0, 0); }

    HWND window = nullptr;
};

// The first tick of a wash interval of 0 washes; a radius of 0 paints no
// dot, so the tick is the wash. On a paced display it lasts what its calls
// cost under Wine, to within the shortest wait, as it does on the clock that
// the calls' costs move directly, which recordings use; both are about the
// second and more that the wash takes there.
TEST_F(LiveDisplayTest, APacedWashTakesWhatItsCallsCost) {
    struct Run {
        uint32_t milliseconds;
        double predicted;  // ms
    };
    auto washOnce = [&](bool paced) {
        Prepare(800, 600, {{averageRadiusKey, 0}, {washIntervalKey, 0}, {startOnDesktopKey, 0}});
        if (paced) platform::ReplaceSession(platform::MakeHeadlessDisplay(800, 600, win32test::kWineCallCosts));
        else win32test::SetCallCosts(win32test::kWineCallCosts);
        Start();
        SeedRandom(7);
        win32test::RecordCalls(true);
        win32test::ClearCalls();
        const uint32_t before = win32test::Now();
        Tick();
        const uint32_t took = win32test::Now() - before;
        const double costs = win32test::CountCalls("BitBlt") * 1500.0 +
                             (win32test::CountCalls(kMousePeek) + win32test::CountCalls(kKeyPeek)) * 65000.0;
        win32test::RecordCalls(false);
        DestroyWindow(window);
        return Run{took, costs / 1e6};
    };
    const Run paced = washOnce(true);
    const Run direct = washOnce(false);
    EXPECT_GT(paced.predicted, 1000.0);
    EXPECT_NEAR(paced.milliseconds, paced.predicted, platform::Pace::kShortestWait / 1e6 + 1);
    EXPECT_NEAR(direct.milliseconds, direct.predicted, 1.0);
    EXPECT_EQ(paced.predicted, direct.predicted) << "the same wash";
}

// A saver run over a desktop picture, with transparent bursts and a wash
// every third tick, presented after every tick as a real display does:
// what is put then covers every pixel that changed, since the shown image
// ends up as the screen; and each rectangle put is the box around pixels
// that changed, so nothing that did not change is presented.
TEST_F(LiveDisplayTest, WhatIsPresentedIsWhatChanged) {
    const int width = 160, height = 120;
    Prepare(width, height,
            {{averageRadiusKey, 24}, {washIntervalKey, 3}, {startOnDesktopKey, 1}, {transparentBurstsKey, 1}});
    win32test::SetDesktop([](int x, int y) -> COLORREF { return RGB(x * 3 % 256, y * 2 % 256, 90); });
    platform::Display& display = platform::Current().display();
    const platform::PixelFormat format;
    std::vector<uint32_t> shown(static_cast<size_t>(width) * height, 0xFFFFFFFF);  // nothing shown yet
    auto present = [&](int step) {
        std::vector<uint32_t> before = shown;
        std::vector<RECT> put;
        platform::PresentChanges(format, display.Pixels(), width, shown.data(), width, display.Changes(),
                                 [&](const RECT& area) { put.push_back(area); });
        int missed = 0;
        for (int i = 0; i < width * height; ++i) missed += shown[i] != format.FromColour(display.Pixels()[i]);
        EXPECT_EQ(missed, 0) << "step " << step << ": pixels changed and were not presented";
        auto changed = [&](int x, int y) { return shown[y * width + x] != before[y * width + x]; };
        for (const RECT& area : put) {
            bool top = false, bottom = false, left = false, right = false;
            for (int x = area.left; x < area.right; ++x) {
                top |= changed(x, area.top);
                bottom |= changed(x, area.bottom - 1);
            }
            for (int y = area.top; y < area.bottom; ++y) {
                left |= changed(area.left, y);
                right |= changed(area.right - 1, y);
            }
            EXPECT_TRUE(top && bottom && left && right)
                << "step " << step << ": an edge of the rectangle (" << area.left << ", " << area.top << ")-("
                << area.right << ", " << area.bottom << ") did not change";
        }
        return put.size();
    };
    Start();
    EXPECT_GT(present(0), 0u) << "the first frame shows the desktop";
    SeedRandom(3);
    size_t puts = 0;
    for (int step = 1; step <= 40; ++step) {
        Tick();
        puts += present(step);
    }
    EXPECT_GT(puts, 40u);
    EXPECT_EQ(present(41), 0u) << "nothing was drawn since";
}

}  // namespace
