// A termination signal ends a saver run through the saver's own close: the
// painter's poll between stretches of drawing ends the tick at once, the
// window gets WM_CLOSE and the canvas is released before WinMain returns.
// Here on the headless display, with the calls costing what they cost
// under Wine, so that virtual time shows how soon the run ends.
#include <signal.h>

#include "painter/canvas.h"
#include "program_test_support.h"
#include "termination.h"

namespace {

class TerminationTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Caught whatever this process inherited (nohup ignores SIGHUP).
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        platform::InstallTerminationHandlers();
    }
    void TearDown() override {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        platform::ResetTermination();
        ProgramTest::TearDown();
    }
};

int RunSaver() {
    std::string tail = "/s";
    return WinMain(win32test::ProgramInstance(), nullptr, tail.data(), SW_SHOWDEFAULT);
}

TEST_F(TerminationTest, EachSignalEndsWashesAndTheLongestBurstsAtOnceReleasingTheCanvas) {
    enum class During { Wash, Burst, Anywhere };
    struct Case {
        const char* what;
        UINT radius;
        UINT washInterval;
        During during;
    } cases[] = {
        // Every tick from the second washes: a wash takes longer than a tick.
        {"a wash", 10, 1, During::Wash},
        // Bursts of the largest radius that the screen's diagonal allows,
        // each longer than a tick, one after the other.
        {"a burst of radius 2147483647", 2147483647u, 1000, During::Burst},
        // The largest stored radius, as the program reads it: whatever its
        // bursts come to, the run ends as soon.
        {"radius 4294967295", 4294967295u, 1000, During::Anywhere},
    };
    const uint32_t signalAt = 1000;
    for (const Case& c : cases) {
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
            StartAfresh(640, 480);
            platform::ResetTermination();
            WriteSettingsFile("[ScreenSaver.Kestrova]\r\n\x95\xbd\x8b\xcf\x94\xbc\x8c\x61=" + std::to_string(c.radius) +
                              "\r\n\x89\xe6\x96\xca\x90\xf4\x8f\xf2\x82\xdc\x82\xc5\x82\xcc\x89\xf1\x90\x94=" +
                              std::to_string(c.washInterval) + "\r\n");
            win32test::SetCallCosts(win32test::kWineCallCosts);
            INT counterAtSignal = -1;
            uint32_t raisedAt = 0;
            win32test::At(signalAt, [&] {
                counterAtSignal = SaverCanvas.burstCounter;
                raisedAt = win32test::Now();
                raise(signal);
            });
            // Should the signal not end it, a key ends the run a second later,
            // so that the test fails on the time it took instead of waiting
            // for hours.
            win32test::At(signalAt + 1000, [] { win32test::PressKey(VK_SPACE); });

            EXPECT_EQ(RunSaver(), 0);

            EXPECT_EQ(platform::TerminationSignal(), signal);
            // A wash resets the counter as it starts; a burst counts itself.
            if (c.during == During::Wash) EXPECT_EQ(counterAtSignal, 0) << "the signal came outside a wash";
            // The scheduled signal comes from inside a tick's input check,
            // so in the middle of a burst.
            if (c.during == During::Burst) EXPECT_GE(counterAtSignal, 1) << "the signal came before the first burst";
            EXPECT_LT(win32test::Now() - raisedAt, 100u) << "virtual milliseconds from the signal to the end";
            EXPECT_TRUE(win32test::TopLevelWindows().empty());
            const win32test::LiveObjects live = win32test::CountLiveObjects();
            EXPECT_EQ(live.deviceContexts + live.bitmaps + live.brushes + live.timers, 0u);
        }
    }
}

TEST_F(TerminationTest, TheLossOfTheDaemonsWindowEndsTheRunAsQuietly) {
    WriteSettingsFile("[ScreenSaver.Kestrova]\r\n\x95\xbd\x8b\xcf\x94\xbc\x8c\x61=2147483647\r\n");
    win32test::SetCallCosts(win32test::kWineCallCosts);
    uint32_t lostAt = 0;
    win32test::At(1000, [&] {
        lostAt = win32test::Now();
        platform::RequestEnd();
    });
    win32test::At(2000, [] { win32test::PressKey(VK_SPACE); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(platform::TerminationSignal(), 0);
    EXPECT_LT(win32test::Now() - lostAt, 100u);
    EXPECT_TRUE(win32test::TopLevelWindows().empty());
    const win32test::LiveObjects live = win32test::CountLiveObjects();
    EXPECT_EQ(live.deviceContexts + live.bitmaps + live.brushes + live.timers, 0u);
}

}  // namespace
