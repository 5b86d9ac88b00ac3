// A day of the saver on the headless display, at the costs that the drawing
// calls have under Wine: the full-screen window at 1920x1080 over a desktop,
// with a wash every 50 bursts and with a wash every burst. Hour by hour, the
// heap, the GDI objects, the device contexts and the timers stay as they
// were after the first hour, and at the end a key still ends the saver at
// once. KESTROVA_SOAK_HOURS shortens the day for a quick look.
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "painter/canvas.h"
#include "program_test_support.h"

namespace {

constexpr uint32_t kHour = 3600u * 1000u;

int SoakHours() {
    const char* hours = std::getenv("KESTROVA_SOAK_HOURS");
    return hours && std::atoi(hours) > 0 ? std::atoi(hours) : 24;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

COLORREF Desktop(int x, int y) { return RGB(x * 3 % 256, y * 5 % 256, (x ^ y) % 256); }

struct SoakCase {
    const char* name;
    UINT washInterval;
};

class SaverSoakTest : public ProgramTest, public ::testing::WithParamInterface<SoakCase> {};

// The saver's own run (WinMain with /s and its message loop); at every hour
// a look at what it holds, from inside whichever loop is waiting or polling then.
TEST_P(SaverSoakTest, ADayOfPaintingHoldsItsResourcesAndStillAnswersAKey) {
    const SoakCase& c = GetParam();
    StartAfresh(1920, 1080);
    WriteSettingsFile("[ScreenSaver.Kestrova]\r\n" + std::string(washIntervalKey) + "=" +
                      std::to_string(c.washInterval) + "\r\n");
    win32test::SetDesktop(Desktop);
    win32test::SetCallCosts(win32test::kWineCallCosts);
    const win32test::LiveObjects idle = win32test::CountLiveObjects();

    struct Look {
        win32test::LiveObjects live;
        size_t heap;
        size_t windows;
        int burstCounter;
    };
    std::vector<Look> looks;
    const int hours = SoakHours();
    for (int hour = 1; hour <= hours; ++hour)
        win32test::At(static_cast<uint32_t>(hour) * kHour, [&] {
            looks.push_back(Look{win32test::CountLiveObjects(), HeapInUse(), win32test::TopLevelWindows().size(),
                                 SaverCanvas.burstCounter});
        });
    // A key 130 ms after the day, inside a tick.
    const uint32_t keyTime = static_cast<uint32_t>(hours) * kHour + 130;
    win32test::At(keyTime, [] { win32test::KeyDown('A'); });

    const auto started = std::chrono::steady_clock::now();
    std::string tail = "/s";
    const int exitCode = WinMain(win32test::ProgramInstance(), nullptr, tail.data(), SW_SHOWDEFAULT);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %d virtual hours in %.1f s\n", c.name, hours, seconds);

    EXPECT_EQ(exitCode, 0);
    EXPECT_LE(win32test::Now() - keyTime, 2u) << "the key ended the saver at once";
    ASSERT_EQ(looks.size(), static_cast<size_t>(hours));
    const Look& first = looks.front();
    EXPECT_EQ(first.live.timers, idle.timers + 1);
    EXPECT_EQ(first.live.bitmaps, idle.bitmaps + 1) << "the snapshot";
    EXPECT_EQ(first.live.deviceContexts, idle.deviceContexts + 2) << "the window's and the snapshot's";
    for (size_t hour = 0; hour < looks.size(); ++hour) {
        const Look& look = looks[hour];
        SCOPED_TRACE("hour " + std::to_string(hour + 1));
        EXPECT_EQ(look.live.timers, first.live.timers);
        EXPECT_EQ(look.live.bitmaps, first.live.bitmaps);
        EXPECT_EQ(look.live.brushes, first.live.brushes);
        EXPECT_EQ(look.live.deviceContexts, first.live.deviceContexts);
        EXPECT_EQ(look.windows, 1u);
        // The heap may wobble by a buffer's rounding, never grow with the hours.
        EXPECT_LE(look.heap, first.heap + 64 * 1024);
        EXPECT_LE(look.burstCounter, static_cast<int>(c.washInterval)) << "washes keep coming";
    }
    const win32test::LiveObjects after = win32test::CountLiveObjects();
    EXPECT_EQ(after.timers, idle.timers);
    EXPECT_EQ(after.bitmaps, idle.bitmaps);
    EXPECT_EQ(after.deviceContexts, idle.deviceContexts);
    EXPECT_TRUE(win32test::TopLevelWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Washes, SaverSoakTest,
                         ::testing::Values(SoakCase{"WashEvery50Bursts", 50}, SoakCase{"WashEveryBurst", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
