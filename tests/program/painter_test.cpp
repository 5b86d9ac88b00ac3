// The painter through the saver window: the canvas, the tick's rhythm,
// bursts and washes, drawn on the headless screen with scripted or seeded
// random draws.
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <math.h>

#include "painter/canvas.h"
#include "painter/painter.h"
#include "calendar_time.h"
#include "painter/random.h"
#include "program_test_support.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
const std::string kMousePeek = "PeekMessageA(0x0200,0x0209,0)";

// Draws a test hands out one by one; when they run out the seeded generator
// takes over, so that a test scripts only what it looks at.
std::deque<INT> script;
int drawsTaken = 0;
INT ScriptedDraw() {
    ++drawsTaken;
    if (script.empty()) return NextRandom();
    INT value = script.front();
    script.pop_front();
    return value;
}

COLORREF Gradient(int x, int y) { return RGB(x * 7 % 256, y * 5 % 256, (x + y) % 256); }

class PainterTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        randomSource = ScriptedDraw;
        script.clear();
        drawsTaken = 0;
    }
    void TearDown() override {
        randomSource = nullptr;
        ProgramTest::TearDown();
    }

    // A fresh screen and the settings file holding the given keys.
    void Prepare(int width, int height, const std::vector<std::pair<const char*, UINT>>& settings) {
        StartAfresh(width, height);
        randomSource = ScriptedDraw;  // the fresh start took the program back to its generator
        std::string section = "[ScreenSaver.Kestrova]\r\n";
        for (const auto& [key, value] : settings) section += std::string(key) + "=" + std::to_string(value) + "\r\n";
        WriteSettingsFile(section);
    }

    // Creates the saver window and handles its first paint; the generator
    // gets a fixed seed and the script starts counting afresh.
    HWND Start() {
        EXPECT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
        window = win32test::WindowAt(0, 0);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(win32test::RunUntilIdle());
        SeedRandom(12345);
        drawsTaken = 0;
        return window;
    }

    LRESULT Tick() { return ScreenSaverProc(window, WM_TIMER, 0, 0); }

    // Paints the whole window one colour, as if bursts had covered it.
    void FillWindow(COLORREF colour) {
        HDC dc = GetDC(window);
        for (int y = 0; y < SaverCanvas.height; ++y)
            for (int x = 0; x < SaverCanvas.width; ++x) SetPixelV(dc, x, y, colour);
        ReleaseDC(window, dc);
    }

    // Screen positions whose colour differs from the given one.
    std::map<std::pair<int, int>, COLORREF> PixelsNot(COLORREF colour) const {
        std::map<std::pair<int, int>, COLORREF> found;
        for (int y = 0; y < SaverCanvas.height; ++y)
            for (int x = 0; x < SaverCanvas.width; ++x)
                if (win32test::ScreenPixel(x, y) != colour) found[{x, y}] = win32test::ScreenPixel(x, y);
        return found;
    }

    bool ScreenShows(COLORREF (*picture)(int, int)) const {
        for (int y = 0; y < SaverCanvas.height; ++y)
            for (int x = 0; x < SaverCanvas.width; ++x)
                if (win32test::ScreenPixel(x, y) != picture(x, y)) return false;
        return true;
    }

    static bool InputWaits() {
        MSG message;
        return PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != 0;
    }

    HWND window = nullptr;
};

// ---- The tick's rhythm ---------------------------------------------------

struct RhythmCase {
    UINT washInterval;
    std::set<int> washingTicks;  // among ticks 1 to 10
    std::vector<int> counters;   // burstCounter after each tick
};

class RhythmTest : public PainterTest, public ::testing::WithParamInterface<RhythmCase> {};

// With radius 0 a burst polls nothing, so a tick's mouse-range polls are
// exactly its wash's: one per hump and one per step of 4 x height.
TEST_P(RhythmTest, AWashFollowsEveryIntervalOfBurstsAndSharesItsTickWithTheNextBurst) {
    const RhythmCase& c = GetParam();
    Prepare(8, 4, {{averageRadiusKey, 0}, {washIntervalKey, c.washInterval}});
    Start();
    win32test::RecordCalls(true);
    std::vector<int> counters;
    for (int tick = 1; tick <= 10; ++tick) {
        win32test::ClearCalls();
        Tick();
        const bool washed = c.washingTicks.count(tick) != 0;
        EXPECT_EQ(win32test::CountCalls(kMousePeek), washed ? 10u + 4 * 4 : 0u) << "tick " << tick;
        counters.push_back(SaverCanvas.burstCounter);
    }
    EXPECT_EQ(counters, c.counters);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RhythmTest,
                         ::testing::Values(RhythmCase{3, {4, 7, 10}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
                                           RhythmCase{1, {2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                                           // The counter starts at 0, so only the first tick washes.
                                           RhythmCase{0, {1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// Each wash restores the screen of the first tick, not the one before it.
TEST_F(PainterTest, TheSnapshotIsTakenOnceAtTheFirstTick) {
    Prepare(16, 8, {{averageRadiusKey, 0}, {washIntervalKey, 1}, {startOnDesktopKey, 0}, {startOnBlackKey, 1}});
    Start();
    Tick();  // snapshot of the black start, then a burst
    for (COLORREF painted : {kWhite, COLORREF{0x0000FF}}) {
        FillWindow(painted);
        Tick();  // a wash, then a burst of no dots
        EXPECT_TRUE(PixelsNot(kBlack).empty()) << std::hex << painted;
    }
}

// ---- Bursts ---------------------------------------------------------------

struct DotCase {
    const char* name;
    int centreX, centreY;
    std::vector<std::pair<int, int>> dots;  // where the four dots land
};

class BurstDotsTest : public PainterTest, public ::testing::WithParamInterface<DotCase> {};

// Radius setting 2 and the draw 1 give R = 2: two passes of two dots. Each
// dot at spread 9999 lies 1.9996 from the centre, truncated to 1, in the
// direction 0, 1.57, 3.14 or 4.71 radians; screen y grows downward.
TEST_P(BurstDotsTest, DrawsComeInTheirOrderAndDotsWrapAroundTheEdges) {
    const DotCase& c = GetParam();
    Prepare(64, 48, {{averageRadiusKey, 2}, {startOnDesktopKey, 0}});
    Start();
    Tick();  // the first tick, left to the generator
    FillWindow(kBlack);
    drawsTaken = 0;
    script = {c.centreX, c.centreY, 1, 3, 0x11, 0x22, 0x33, 0, 9999, 9000, 9999, 18000, 9999, 27000, 9999};
    Tick();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(drawsTaken, 15);
    std::map<std::pair<int, int>, COLORREF> expected;
    for (const auto& dot : c.dots) expected[dot] = 0x332211;
    EXPECT_EQ(PixelsNot(kBlack), expected);
}

INSTANTIATE_TEST_SUITE_P(Centres, BurstDotsTest,
                         ::testing::Values(DotCase{"Inside", 10, 20, {{11, 20}, {10, 21}, {9, 20}, {10, 19}}},
                                           DotCase{"BottomRight", 63, 47, {{0, 47}, {63, 0}, {62, 47}, {63, 46}}},
                                           DotCase{"TopLeft", 0, 0, {{1, 0}, {0, 1}, {63, 0}, {0, 47}}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RadiusCase {
    const char* name;
    UINT radiusSetting;
    UINT densityThick, densityNormal, transparentBursts;
    INT radiusDraw;  // the value of the radius draw, when one is taken
    int draws;       // set-up and dot draws the burst takes
    bool dotAtCentre;
};

class BurstRadiusTest : public PainterTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(BurstRadiusTest, SmallAndNegativeRadiiTakeTheirDrawsAndPaintAtMostTheCentre) {
    const RadiusCase& c = GetParam();
    Prepare(32, 32,
            {{averageRadiusKey, c.radiusSetting},
             {densityThickKey, c.densityThick},
             {densityNormalKey, c.densityNormal},
             {transparentBurstsKey, c.transparentBursts},
             {startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kBlack);
    drawsTaken = 0;
    const int counterBefore = SaverCanvas.burstCounter;
    script = {16, 8};
    if (c.radiusSetting != 0) script.push_back(c.radiusDraw);
    if (c.transparentBursts) script.push_back(0);
    for (INT colour : {0x40, 0x80, 0xC0}) script.push_back(colour);
    for (int dot = 0; dot < 4; ++dot) {
        script.push_back(12345 + dot * 7000);
        script.push_back(9999);
    }
    Tick();
    EXPECT_EQ(drawsTaken, c.draws);
    EXPECT_EQ(SaverCanvas.burstCounter, counterBefore + 1);
    std::map<std::pair<int, int>, COLORREF> expected;
    if (c.dotAtCentre) expected[{16, 8}] = 0xC08040;
    EXPECT_EQ(PixelsNot(kBlack), expected);
}

INSTANTIATE_TEST_SUITE_P(Radii, BurstRadiusTest,
                         ::testing::Values(
                             // No radius draw: R = 0.
                             RadiusCase{"Zero", 0, 0, 1, 1, 0, 6, false},
                             RadiusCase{"ZeroOpaqueOnly", 0, 0, 1, 0, 0, 5, false},
                             // 1 % 1 + 1 / 2 = 0.
                             RadiusCase{"One", 1, 0, 1, 1, 77, 7, false},
                             // 0 % 2 + 1 = 1: one pass of one dot, less than a pixel from the centre.
                             RadiusCase{"TwoWithROne", 2, 0, 1, 1, 0, 9, true},
                             // Thin: 3 passes / 4 = 0.
                             RadiusCase{"ThinBelowFour", 3, 0, 0, 1, 2, 7, false},
                             // Thick wins over normal: 16 x 1 / 4 = 4 passes of one dot, all at the centre.
                             RadiusCase{"ThickWinsOverNormal", 2, 1, 1, 1, 0, 7 + 8, true},
                             // -3: the draw 2 % -3 = 2, and -3 / 2 = -1, so R = 1.
                             RadiusCase{"NegativeGivingOne", 4294967293u, 0, 1, 1, 2, 9, true},
                             // The draw 0 gives R = -1: nothing.
                             RadiusCase{"NegativeGivingMinusOne", 4294967293u, 0, 1, 1, 0, 7, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpreadCase {
    UINT uniformSpread;
    INT spreadDraw;
    int offsetX;
};

class BurstSpreadTest : public PainterTest, public ::testing::WithParamInterface<SpreadCase> {};

// R = 4 at angle 0: the uniform spread takes the root of b / 10000, the
// centre-weighted one its square.
TEST_P(BurstSpreadTest, TheSpreadSettingShapesTheDistance) {
    const SpreadCase& c = GetParam();
    Prepare(64, 16,
            {{averageRadiusKey, 4},
             {densityNormalKey, 0},
             {uniformSpreadKey, c.uniformSpread},
             {transparentBurstsKey, 0},
             {startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kBlack);
    // 2 % 4 + 2 = 4; factor 1 gives one pass of four dots, all at the same place.
    script = {30, 8, 2, 0xFF, 0xFF, 0xFF};
    for (int dot = 0; dot < 4; ++dot) script.insert(script.end(), {0, c.spreadDraw});
    Tick();
    std::map<std::pair<int, int>, COLORREF> expected{{{30 + c.offsetX, 8}, kWhite}};
    EXPECT_EQ(PixelsNot(kBlack), expected);
}

INSTANTIATE_TEST_SUITE_P(Spreads, BurstSpreadTest,
                         ::testing::Values(SpreadCase{1, 2500, 2},   // sqrt(0.25) x 4 = 2
                                           SpreadCase{0, 2500, 0},   // 0.0625 x 4 = 0.25
                                           SpreadCase{0, 9999, 3},   // 0.9998 x 4 = 3.9992
                                           SpreadCase{1, 100, 0}));  // sqrt(0.01) x 4 = 0.4

struct TransparencyCase {
    INT draw;
    bool transparent;
};

class BurstTransparencyTest : public PainterTest, public ::testing::WithParamInterface<TransparencyCase> {};

// One burst in ten is transparent: the draw's remainder by 10 is 5. The
// draws tell 10 from its neighbours: 14 and 50 leave 5 by 9, 16 and 60 by 11.
// Over a desktop start under white, a transparent dot shows the desktop and
// an opaque one its colour.
TEST_P(BurstTransparencyTest, ADrawLeavingFiveByTenMakesTheBurstTransparent) {
    const TransparencyCase& c = GetParam();
    Prepare(96, 64, {{averageRadiusKey, 2}, {densityNormalKey, 1}, {transparentBurstsKey, 1}});
    win32test::SetDesktop(Gradient);
    Start();
    Tick();
    FillWindow(kWhite);
    // R = 0 % 2 + 1 = 1: one pass of one dot, at the centre whatever its two draws.
    script = {40, 30, 0, c.draw, 0x40, 0x80, 0xC0, 0, 0};
    drawsTaken = 0;
    Tick();
    const COLORREF expected = c.transparent ? Gradient(40, 30) : COLORREF{0xC08040};
    EXPECT_EQ(PixelsNot(kWhite), (std::map<std::pair<int, int>, COLORREF>{{{40, 30}, expected}}));
    EXPECT_EQ(drawsTaken, c.transparent ? 6 : 9) << "a transparent burst takes no colour draws";
}

INSTANTIATE_TEST_SUITE_P(
    Draws, BurstTransparencyTest,
    ::testing::Values(TransparencyCase{5, true}, TransparencyCase{15, true}, TransparencyCase{95, true},
                      TransparencyCase{2147483645, true}, TransparencyCase{0, false}, TransparencyCase{4, false},
                      TransparencyCase{6, false}, TransparencyCase{14, false}, TransparencyCase{16, false},
                      TransparencyCase{50, false}, TransparencyCase{60, false}, TransparencyCase{2147483647, false}),
    [](const auto& info) {
        return std::string(info.param.transparent ? "Transparent" : "Opaque") + std::to_string(info.param.draw);
    });

// Over many bursts of the generator, about one in ten is transparent.
TEST_F(PainterTest, AboutOneBurstInTenIsTransparent) {
    Prepare(32, 32, {{averageRadiusKey, 0}, {transparentBurstsKey, 1}, {washIntervalKey, 1000000}});
    Start();
    constexpr int kBursts = 20000;
    int transparent = 0;
    for (int burst = 0; burst < kBursts; ++burst) {
        // A radius of 0 takes the two centre draws, the transparency draw and,
        // unless transparent, three colour draws, all from the generator.
        const int before = drawsTaken;
        Tick();
        if (drawsTaken - before == 3) ++transparent;
    }
    // 2000 expected; a share of one in nine or eleven is over 200 away, the spread about 42.
    EXPECT_NEAR(transparent, kBursts / 10, 150);
}

struct CentreCase {
    int width, height;
    INT drawX, drawY;
};

class BurstCentreTest : public PainterTest, public ::testing::WithParamInterface<CentreCase> {};

// The centre's x is its draw's remainder by the width, its y by the height,
// on screens that are wider than tall and taller than wide; each case's draws
// would put the dot elsewhere were the two sizes exchanged.
TEST_P(BurstCentreTest, TheCentreFallsAnywhereOnAScreenThatIsNotSquare) {
    const CentreCase& c = GetParam();
    const int x = c.drawX % c.width, y = c.drawY % c.height;
    ASSERT_NE((c.drawY % c.width) % c.height, y) << "the case cannot tell the height from the width";
    ASSERT_NE((c.drawX % c.height) % c.width, x) << "the case cannot tell the width from the height";
    Prepare(c.width, c.height, {{averageRadiusKey, 2}, {transparentBurstsKey, 0}, {startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kBlack);
    script = {c.drawX, c.drawY, 0, 0x11, 0x22, 0x33, 0, 0};
    Tick();
    EXPECT_EQ(PixelsNot(kBlack), (std::map<std::pair<int, int>, COLORREF>{{{x, y}, 0x332211}}));
}

INSTANTIATE_TEST_SUITE_P(Screens, BurstCentreTest,
                         ::testing::Values(CentreCase{60, 16, 100, 100}, CentreCase{16, 60, 100, 100},
                                           CentreCase{1920, 1080, 2147483647, 2147483646},
                                           CentreCase{1080, 1920, 1999, 1999}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---- Input during a tick ---------------------------------------------------

TEST_F(PainterTest, InputWaitingBeforeABurstLeavesItCountedButUnpainted) {
    Prepare(32, 32, {{startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kBlack);
    const int counterBefore = SaverCanvas.burstCounter;
    drawsTaken = 0;
    script = {5, 5, 1, 0, 0x10, 0x20, 0x30};
    win32test::KeyDown('A');
    Tick();
    EXPECT_EQ(SaverCanvas.burstCounter, counterBefore + 1);
    EXPECT_EQ(drawsTaken, 7);  // the set-up draws, and no dot's
    EXPECT_TRUE(PixelsNot(kBlack).empty());
    EXPECT_TRUE(InputWaits());
}

TEST_F(PainterTest, InputWaitingBeforeAWashResetsTheCounterAndPaintsNothing) {
    Prepare(32, 32, {{averageRadiusKey, 0}, {washIntervalKey, 0}, {startOnDesktopKey, 0}});
    Start();
    FillWindow(kWhite);  // the starting screen: the first tick copies it
    win32test::KeyDown('A');
    Tick();
    EXPECT_EQ(SaverCanvas.burstCounter, 0);  // no burst followed
    EXPECT_EQ(drawsTaken, 0);
    EXPECT_TRUE(PixelsNot(kWhite).empty());
    EXPECT_TRUE(InputWaits());
    // Once the input is gone the next tick washes again, as the counter still reads 0.
    MSG taken;
    while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
    }
    win32test::RecordCalls(true);
    Tick();
    EXPECT_EQ(win32test::CountCalls(kMousePeek), 10u + 4 * 32);
    EXPECT_EQ(SaverCanvas.burstCounter, 1);
}

struct WaitingMessageCase {
    UINT message;
    bool stops;
};

class WaitingMessageTest : public PainterTest, public ::testing::WithParamInterface<WaitingMessageCase> {};

// The keyboard messages 0x0100 to 0x0108 and the mouse messages 0x0200 to
// 0x0209 stop a burst and a wash, and stay queued; the messages just beyond
// either end of either range do not.
TEST_P(WaitingMessageTest, KeyboardAndMouseMessagesOfEitherEndStopBurstsAndWashes) {
    const WaitingMessageCase& c = GetParam();
    Prepare(32, 32, {{averageRadiusKey, 2}, {transparentBurstsKey, 0}, {startOnDesktopKey, 0}, {washIntervalKey, 5}});
    Start();
    Tick();  // the black snapshot
    FillWindow(kBlack);
    auto waiting = [&] {
        MSG message;
        return PeekMessageA(&message, window, c.message, c.message, PM_NOREMOVE) != 0;
    };

    ASSERT_TRUE(PostMessageA(window, c.message, 0, 0));
    script = {10, 12, 0, 0x11, 0x22, 0x33, 0, 0};
    Tick();
    EXPECT_EQ(PixelsNot(kBlack).empty(), c.stops) << "the burst's dot";
    EXPECT_TRUE(waiting());

    FillWindow(kWhite);
    SaverCanvas.burstCounter = SaverSettings.washInterval;
    drawsTaken = 0;
    Tick();
    EXPECT_EQ(PixelsNot(kWhite).empty(), c.stops) << "the wash restores black unless it stopped";
    if (c.stops) EXPECT_EQ(drawsTaken, 0) << "a stopped wash takes no draw, nor does a burst follow";
    else EXPECT_GT(drawsTaken, 20) << "the wash's humps, then the burst";
    EXPECT_TRUE(waiting());
}

INSTANTIATE_TEST_SUITE_P(Messages, WaitingMessageTest,
                         ::testing::Values(WaitingMessageCase{WM_KEYDOWN, true}, WaitingMessageCase{0x0108, true},
                                           WaitingMessageCase{WM_MOUSEMOVE, true},
                                           WaitingMessageCase{WM_MBUTTONDBLCLK, true},
                                           WaitingMessageCase{0x00FF, false}, WaitingMessageCase{0x0109, false},
                                           WaitingMessageCase{0x01FF, false}, WaitingMessageCase{0x020A, false}),
                         [](const auto& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "Message%04X", info.param.message);
                             return std::string(name);
                         });

// The speeds that ten humps of the given length and start give, as the wash lays them.
std::vector<INT> HumpSpeeds(int width, int length, int start) {
    std::vector<INT> speeds(static_cast<size_t>(width), 64);
    for (int hump = 0; hump < 10; ++hump)
        for (int i = 0; i < length; ++i)
            speeds[static_cast<size_t>((start + i) % width)] += static_cast<INT>(sin(i * 3.14 / length) * 10);
    return speeds;
}

// A key 30 ms into a wash at the Wine costs: the wash stops at the start of
// its next step, so every column has restored floor(s x speed / 256) rows
// for one step count s, each column at its own speed.
TEST_F(PainterTest, InputInTheMiddleOfAWashLeavesAWavyPartlyRestoredTop) {
    Prepare(640, 480, {{averageRadiusKey, 0}, {washIntervalKey, 1}, {startOnDesktopKey, 0}});
    Start();
    Tick();  // black snapshot
    FillWindow(kWhite);
    win32test::SetCallCosts(win32test::kWineCallCosts);
    for (int hump = 0; hump < 10; ++hump) script.insert(script.end(), {200, 100});  // length 360 from column 100
    const uint32_t keyTime = win32test::Now() + 30;
    uint32_t arrived = 0;
    win32test::At(keyTime, [&] {
        arrived = win32test::Now();
        win32test::KeyDown('A');
    });
    Tick();
    ASSERT_NE(arrived, 0u);
    EXPECT_LE(win32test::Now() - arrived, 2u);  // at most one step of 640 copies after it
    EXPECT_EQ(SaverCanvas.burstCounter, 0);

    const std::vector<INT> speeds = HumpSpeeds(640, 360, 100);
    std::vector<int> restored(640, 0);
    for (int x = 0; x < 640; ++x) {
        while (restored[x] < 480 && win32test::ScreenPixel(x, restored[x]) == kBlack) ++restored[x];
        for (int y = restored[x]; y < 480; ++y) ASSERT_EQ(win32test::ScreenPixel(x, y), kWhite) << x << "," << y;
    }
    // The step count that the slowest column shows, then every column agrees with it.
    int steps = -1;
    for (int s = 1; s < 4 * 480 && steps < 0; ++s) {
        bool all = true;
        for (int x = 0; x < 640 && all; ++x) all = restored[x] == s * speeds[x] / 256;
        if (all) steps = s;
    }
    EXPECT_GT(steps, 0) << "no single step count explains the curtain";
    // The tables stand as that many steps leave them.
    for (int x = 0; x < 640; ++x) {
        ASSERT_EQ(columnFilled[x], steps * speeds[x] / 256) << "column " << x;
        ASSERT_EQ(columnFraction[x], steps * speeds[x] % 256) << "column " << x;
    }
    EXPECT_LT(restored[0], restored[280]);  // column 280 lies under the humps' middle
    EXPECT_GT(restored[280], 0);
    EXPECT_LT(restored[280], 480);
}

// A wash keeps nothing from the wash before it: with the same draws, each
// wash has the same speeds, and a wash cut short after s steps has every
// column s steps from rest, whether the wash before it stopped in the middle
// or ran to its end.
TEST_F(PainterTest, EveryWashStartsFromRest) {
    Prepare(640, 480, {{averageRadiusKey, 0}, {washIntervalKey, 1}, {startOnDesktopKey, 0}});
    Start();
    Tick();  // black snapshot
    win32test::SetCallCosts(win32test::kWineCallCosts);
    // Runs a wash over a white window, cut short by a key 40 ms in or not.
    auto wash = [&](bool cutShort) {
        FillWindow(kWhite);
        script.clear();
        for (int hump = 0; hump < 10; ++hump) script.insert(script.end(), {130 + hump * 7, 50 * hump});
        SaverCanvas.burstCounter = SaverSettings.washInterval;
        if (cutShort) win32test::At(win32test::Now() + 40, [] { win32test::KeyDown('A'); });
        Tick();
        MSG taken;
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        }
        return columnSpeed;
    };
    // The step count s at which every column stands as s steps from rest
    // leave it, on the screen and in the tables; -1 when there is none.
    auto stepsFromRest = [&](const std::vector<INT>& speeds) {
        for (int steps = 1; steps < 4 * 480; ++steps) {
            bool all = true;
            for (int x = 0; x < 640 && all; ++x) {
                const int rows = steps * speeds[x] / 256;
                all = columnFilled[x] == rows && columnFraction[x] == steps * speeds[x] % 256 &&
                      (rows == 0 || win32test::ScreenPixel(x, std::min(rows, 480) - 1) == kBlack) &&
                      (rows >= 480 || win32test::ScreenPixel(x, rows) == kWhite) &&
                      (rows < 2 || win32test::ScreenPixel(x, 0) == kBlack);
            }
            if (all) return steps;
        }
        return -1;
    };
    const std::vector<INT> speeds = wash(true);
    EXPECT_GT(stepsFromRest(speeds), 0) << "the first wash";
    EXPECT_EQ(wash(true), speeds);
    EXPECT_GT(stepsFromRest(speeds), 0) << "after a wash that stopped";
    EXPECT_EQ(wash(false), speeds);
    EXPECT_TRUE(PixelsNot(kBlack).empty()) << "a whole wash restores every row";
    EXPECT_EQ(wash(true), speeds);
    EXPECT_GT(stepsFromRest(speeds), 0) << "after a wash that ran to its end";
}

// ---- The wash's shape ---------------------------------------------------------

struct WashCase {
    const char* name;
    int width;
    std::vector<INT> humpDraws;  // per hump, as the wash takes them
    int drawsPerHump;
    std::map<int, INT> speeds;  // column -> speed, checked for these columns
    INT slowest, fastest;
};

class WashShapeTest : public PainterTest, public ::testing::WithParamInterface<WashCase> {};

TEST_P(WashShapeTest, HumpsTakeTheirDrawsAndRaiseTheSpeeds) {
    const WashCase& c = GetParam();
    Prepare(c.width, 4, {{averageRadiusKey, 0}, {washIntervalKey, 0}, {transparentBurstsKey, 0}});
    Start();
    for (int hump = 0; hump < 10; ++hump) script.insert(script.end(), c.humpDraws.begin(), c.humpDraws.end());
    Tick();
    EXPECT_EQ(drawsTaken, 10 * c.drawsPerHump + 5);  // and the burst's centre and colour
    ASSERT_EQ(columnSpeed.size(), static_cast<size_t>(c.width));
    for (const auto& [column, speed] : c.speeds) EXPECT_EQ(columnSpeed[column], speed) << "column " << column;
    EXPECT_EQ(*std::min_element(columnSpeed.begin(), columnSpeed.end()), c.slowest);
    EXPECT_EQ(*std::max_element(columnSpeed.begin(), columnSpeed.end()), c.fastest);
}

INSTANTIATE_TEST_SUITE_P(Widths, WashShapeTest,
                         ::testing::Values(
                             // Only the start is drawn; no hump adds anything.
                             WashCase{"One", 1, {0}, 1, {{0, 64}}, 64, 64},
                             WashCase{"Three", 3, {0, 2}, 2, {{0, 64}, {2, 64}}, 64, 64},
                             // n = 1 % 2 + 1 = 2 from column 3: 0 at its start, then 9 at column 0.
                             WashCase{"FourLengthTwo", 4, {1, 3}, 2, {{3, 64}, {0, 64 + 90}, {1, 64}}, 64, 154},
                             WashCase{"FourLengthOne", 4, {0, 1}, 2, {{1, 64}}, 64, 64},
                             // n = 100 % 400 + 200 = 300 from column 790: columns 790 to 799 and 0 to 289.
                             WashCase{"EightHundredWrapping",
                                      800,
                                      {100, 790},
                                      2,
                                      {{790, 64}, {799, 64}, {0, 74}, {140, 154}, {289, 64}, {290, 64}, {789, 64}},
                                      64,
                                      154}),
                         [](const auto& info) { return std::string(info.param.name); });

class WashHeightTest : public PainterTest, public ::testing::WithParamInterface<int> {};

// 4 x height steps bring every column down to the bottom; the slowest one
// restores its last row in the very last step.
TEST_P(WashHeightTest, AWashOfHeightHTakesFourHStepsAndRestoresEveryRow) {
    const int height = GetParam();
    Prepare(3, height, {{averageRadiusKey, 0}, {washIntervalKey, 1}, {startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kWhite);
    win32test::RecordCalls(true);
    win32test::ClearCalls();
    Tick();
    EXPECT_EQ(win32test::CountCalls(kMousePeek), 10u + 4u * height);
    EXPECT_EQ(win32test::CountCalls("BitBlt"), 3u * height);  // width below 4: every speed is 64
    for (int x = 0; x < 3; ++x) EXPECT_EQ(columnFilled[x], height);
    EXPECT_TRUE(PixelsNot(kBlack).empty());
}

INSTANTIATE_TEST_SUITE_P(Heights, WashHeightTest, ::testing::Values(1, 2, 7, 48));

// ---- The starting screen -----------------------------------------------------

TEST_F(PainterTest, TheDesktopStartShowsTheDesktopAtOnceAndThroughTransparencyAndWashes) {
    Prepare(96, 64, {{averageRadiusKey, 2}, {washIntervalKey, 2}, {densityNormalKey, 1}});
    win32test::SetDesktop(Gradient);
    Start();
    EXPECT_TRUE(ScreenShows(Gradient));
    HDC dc = GetDC(window);
    EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(window, dc);
    EXPECT_TRUE(ScreenShows(Gradient));

    Tick();
    FillWindow(kWhite);
    // A transparent burst (draw 5) of R = 2 at (40, 30) shows the desktop through.
    script = {40, 30, 1, 5, 0, 9999, 9000, 9999, 18000, 9999, 27000, 9999};
    Tick();
    const auto shown = PixelsNot(kWhite);
    std::map<std::pair<int, int>, COLORREF> expected;
    for (std::pair<int, int> dot : {std::pair{41, 30}, {40, 31}, {39, 30}, {40, 29}})
        expected[dot] = Gradient(dot.first, dot.second);
    EXPECT_EQ(shown, expected);

    FillWindow(kWhite);
    // The third tick washes, then bursts transparently: one dot at the centre.
    script = std::deque<INT>(20, 0);
    script.insert(script.end(), {3, 3, 0, 5, 0, 9999});
    Tick();
    EXPECT_TRUE(ScreenShows(Gradient));
}

// Wine shows a new window black, a Windows desktop what lay beneath it: on
// either, the black start is black because it erases with the class brush,
// and the desktop start shows the desktop because it never erases.
TEST_F(PainterTest, EachStartShowsItsPictureWhateverANewWindowShows) {
    for (auto picture : {win32test::NewWindowPicture::Black, win32test::NewWindowPicture::WhatLayBeneath}) {
        for (UINT onDesktop : {0u, 1u}) {
            SCOPED_TRACE(std::string(picture == win32test::NewWindowPicture::Black ? "black" : "beneath") +
                         (onDesktop ? " desktop start" : " black start"));
            Prepare(32, 16, {{startOnDesktopKey, onDesktop}, {startOnBlackKey, 0}, {averageRadiusKey, 0}});
            win32test::SetDesktop(Gradient);
            win32test::SetNewWindowPicture(picture);
            Start();
            EXPECT_EQ(ScreenShows(Gradient), onDesktop != 0);
            if (!onDesktop) EXPECT_TRUE(PixelsNot(kBlack).empty());
            Tick();
            const COLORREF snapshot = win32test::SurfacePixel(SaverCanvas.snapshotDC, 5, 5);
            EXPECT_EQ(snapshot, onDesktop ? Gradient(5, 5) : kBlack);
            PostMessageA(window, WM_CLOSE, 0, 0);
            EXPECT_FALSE(win32test::RunUntilIdle());
        }
    }
}

TEST_F(PainterTest, AWashOfAScreenWiderThan1024RestoresEveryColumn) {
    Prepare(2560, 8, {{averageRadiusKey, 0}, {washIntervalKey, 1}});
    win32test::SetDesktop(Gradient);
    Start();
    Tick();
    FillWindow(kWhite);
    Tick();
    EXPECT_EQ(columnSpeed.size(), 2560u);
    EXPECT_TRUE(ScreenShows(Gradient));
}

// ---- A new picture every run ---------------------------------------------------

class SaverRunsTest : public PainterTest {
protected:
    void TearDown() override {
        UseSystemCalendarTime();
        PainterTest::TearDown();
    }

    // What a second of a saver run, started at the given calendar time, paints.
    std::vector<COLORREF> PictureOfARun(time_t calendarTime) {
        Prepare(64, 48, {{startOnDesktopKey, 0}, {averageRadiusKey, 6}, {washIntervalKey, 1000}});
        randomSource = nullptr;
        SetCalendarTime(calendarTime);
        EXPECT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
        HWND saver = win32test::WindowAt(0, 0);
        EXPECT_TRUE(win32test::RunFor(1000));
        std::vector<COLORREF> picture;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) picture.push_back(win32test::ScreenPixel(x, y));
        PostMessageA(saver, WM_CLOSE, 0, 0);
        EXPECT_FALSE(win32test::RunUntilIdle());
        return picture;
    }
};

// The generator is seeded from the calendar time in seconds: runs started in
// the same second paint the same, runs a second apart paint differently.
TEST_F(SaverRunsTest, RunsASecondApartPaintDifferentPictures) {
    const time_t start = 1800000000;
    const std::vector<COLORREF> first = PictureOfARun(start);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](COLORREF c) { return c != kBlack; }), 100)
        << "ten bursts painted";
    EXPECT_EQ(PictureOfARun(start), first) << "the same second, the same picture: nothing else seeds it";
    EXPECT_NE(PictureOfARun(start + 1), first);
    EXPECT_NE(PictureOfARun(start + 86400), first);

    // The generator's draws after creation are those of that second's seed.
    Prepare(64, 48, {});
    randomSource = nullptr;
    SetCalendarTime(start + 7);
    ASSERT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
    std::vector<INT> drawn, seeded;
    for (int i = 0; i < 8; ++i) drawn.push_back(NextRandom());
    SeedRandom(static_cast<unsigned int>(start + 7));
    for (int i = 0; i < 8; ++i) seeded.push_back(NextRandom());
    EXPECT_EQ(drawn, seeded);
}

// ---- Creation and teardown ----------------------------------------------------

TEST_F(PainterTest, CreationAndTeardownRunInTheirOrdersAndReleaseEverything) {
    Prepare(64, 48, {});
    const win32test::LiveObjects before = win32test::CountLiveObjects();
    win32test::RecordCalls(true);
    Start();
    const std::vector<std::string> creation = {
        "LoadStringA(1007,28)",   "LoadStringA(1001,13)", "GetDC", "GetClientRect", "CreateCompatibleDC",
        "CreateCompatibleBitmap", "SelectObject",         "GetDC", "BitBlt",        "ReleaseDC",
        "SetTimer(0,100)"};
    int at = -1;
    for (const std::string& call : creation) {
        const int found = win32test::FindCall(call, static_cast<size_t>(at + 1));
        EXPECT_GT(found, at) << call;
        at = found;
    }
    EXPECT_EQ(win32test::CountLiveObjects().timers, before.timers + 1);
    Tick();
    win32test::ClearCalls();
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(win32test::RunUntilIdle());
    const std::vector<std::string> teardown = {"SelectObject", "DeleteObject", "DeleteDC",
                                               "ReleaseDC",    "KillTimer(1)", "PostQuitMessage(0)"};
    at = -1;
    for (const std::string& call : teardown) {
        const int found = win32test::FindCall(call, static_cast<size_t>(at + 1));
        EXPECT_GT(found, at) << call;
        at = found;
    }
    const win32test::LiveObjects after = win32test::CountLiveObjects();
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
    EXPECT_EQ(after.bitmaps, before.bitmaps);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_TRUE(columnSpeed.empty());
}

// ---- The radius bound: the screen's diagonal ----------------------------------

struct BoundCase {
    const char* name;
    int width, height;
    UINT radiusSetting;
    INT radiusDraw;
    INT radius;  // R as the bounded setting gives it
};

class RadiusBoundTest : public PainterTest, public ::testing::WithParamInterface<BoundCase> {};

// The thin density makes R / 4 passes of R dots, two draws a dot, after six
// set-up draws (none for R of 0 or below); the burst runs to its end, so
// every draw it takes is one of those. Below the bound R is the setting's;
// beyond it the bound's.
TEST_P(RadiusBoundTest, ASettingBeyondTheDiagonalPaintsTheDiagonalsBurstAndEnds) {
    const BoundCase& c = GetParam();
    Prepare(c.width, c.height,
            {{averageRadiusKey, c.radiusSetting},
             {densityThickKey, 0},
             {densityNormalKey, 0},
             {transparentBurstsKey, 0},
             {startOnDesktopKey, 0}});
    Start();
    Tick();
    FillWindow(kBlack);
    drawsTaken = 0;
    script = {c.width / 2, c.height / 2, c.radiusDraw, 0x40, 0x80, 0xC0};
    Tick();
    const long long dots = c.radius > 0 ? static_cast<long long>(c.radius) * (c.radius / 4) : 0;
    EXPECT_EQ(drawsTaken, 6 + 2 * dots);
    EXPECT_EQ(win32test::ScreenPixel(c.width / 2, c.height / 2), dots > 0 ? 0xC08040u : kBlack);
}

// Diagonals: 1 x 600 gives 600, 800 x 600 gives 1000, 3840 x 2160 gives 4405.
INSTANTIATE_TEST_SUITE_P(Screens, RadiusBoundTest,
                         ::testing::Values(BoundCase{"Width1Largest", 1, 600, 2147483647u, 599, 599 + 300},
                                           BoundCase{"Width1Unsigned", 1, 600, 4000000000u, 0, 0 - 300},
                                           BoundCase{"Width800BelowTheBound", 800, 600, 999, 998, 998 + 499},
                                           BoundCase{"Width800AtTheBound", 800, 600, 1000, 999, 999 + 500},
                                           BoundCase{"Width800JustBeyond", 800, 600, 1001, 1000, 1000 % 1000 + 500},
                                           BoundCase{"Width800Largest", 800, 600, 2147483647u, 999, 999 + 500},
                                           BoundCase{"Width800NegativeLargest", 800, 600, 2147483649u, 1999,
                                                     1999 % 1000 - 500},
                                           BoundCase{"Width3840Largest", 3840, 2160, 2000000000u, 4404, 4404 + 2202}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Any setting answers input ----------------------------------------------

class HugeRadiusTest : public PainterTest, public ::testing::WithParamInterface<UINT> {};

// The saver runs its loop at the Wine costs; a key comes 30 ms into the
// first tick. From then to the close request only a bounded number of
// platform calls may pass, and little virtual time, whatever the radius.
TEST_P(HugeRadiusTest, AKeyEndsTheTickAfterABoundedNumberOfCalls) {
    Prepare(640, 480, {{averageRadiusKey, GetParam()}, {densityThickKey, 1}, {startOnDesktopKey, 0}});
    randomSource = nullptr;
    Start();
    win32test::SetCallCosts(win32test::kWineCallCosts);
    win32test::RecordCalls(true);
    constexpr uint32_t keyTime = 130;
    win32test::At(keyTime, [] { win32test::KeyDown('A'); });
    EXPECT_FALSE(win32test::RunFor(60000));
    const size_t callsAtKey = win32test::CallsBefore(keyTime);
    const int closeRequest = win32test::FindCall("PostMessageA(0x0010)", callsAtKey);
    ASSERT_GE(closeRequest, 0);
    EXPECT_LE(static_cast<size_t>(closeRequest) - callsAtKey, 2000u);
    EXPECT_LE(win32test::Now() - keyTime, 2u);  // the saver has quit by then
}

INSTANTIATE_TEST_SUITE_P(Radii, HugeRadiusTest, ::testing::Values(2147483647u, 2000000000u, 4294967295u, 100u));

// A huge radius still paints: every burst it starts puts dots on the screen.
TEST_F(PainterTest, AHugeRadiusPaintsDotsInEveryBurst) {
    Prepare(320, 240,
            {{averageRadiusKey, 2000000000}, {densityThickKey, 1}, {startOnDesktopKey, 0}, {transparentBurstsKey, 0}});
    randomSource = nullptr;
    Start();
    win32test::SetCallCosts(win32test::kWineCallCosts);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        FillWindow(kBlack);
        SeedRandom(seed);
        win32test::At(win32test::Now() + 2, [] { win32test::KeyDown('A'); });
        Tick();
        EXPECT_FALSE(PixelsNot(kBlack).empty()) << "seed " << seed;
        MSG taken;
        while (PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

}  // namespace
