// The program's process-wide state returns to how it is at load, whatever a
// run left in it, so that runs in one process do not depend on each other.
#include <string>
#include <vector>

#include "painter/canvas.h"
#include "painter/random.h"
#include "program_test_support.h"

namespace {

INT ScriptedSeven() { return 7; }

std::vector<INT> Draws(int count) {
    std::vector<INT> draws;
    for (int i = 0; i < count; ++i) draws.push_back(DrawRandom());
    return draws;
}

class ProgramStateTest : public ProgramTest {};

// A saver run, left in the middle with its canvas held, changes every piece:
// the settings and strings it read, the canvas, the wash's tables, the
// generator and the cursor origin.
TEST_F(ProgramStateTest, ResetUndoesWhatASaverRunLeft) {
    WriteSettingsFile(std::string("[ScreenSaver.Kestrova]\r\n") + averageRadiusKey + "=7\r\n" + washIntervalKey +
                      "=2\r\n" + transparentBurstsKey + "=0\r\n" + densityThickKey + "=1\r\n");
    ASSERT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
    ASSERT_TRUE(win32test::RunFor(450));  // four bursts and a wash between them
    ASSERT_EQ(SaverSettings.averageRadius, 7);
    ASSERT_NE(appName[0], '\0');
    ASSERT_NE(iniFileName[0], '\0');
    ASSERT_NE(SaverCanvas.windowDC, nullptr);
    ASSERT_FALSE(columnSpeed.empty());
    ASSERT_EQ(cursorRecorded, 1);
    randomSource = ScriptedSeven;

    ResetProgramState();

    const SaverSettingsRecord defaults;
    const SaverSettingsRecord& now = SaverSettings;
    EXPECT_EQ(std::vector<INT>({now.averageRadius, now.washInterval, now.transparentBursts, now.startOnDesktop,
                                now.startOnBlack, now.densityThick, now.densityNormal, now.densityThin, now.denseCentre,
                                now.uniformSpread}),
              std::vector<INT>({defaults.averageRadius, defaults.washInterval, defaults.transparentBursts,
                                defaults.startOnDesktop, defaults.startOnBlack, defaults.densityThick,
                                defaults.densityNormal, defaults.densityThin, defaults.denseCentre,
                                defaults.uniformSpread}));
    EXPECT_EQ(std::string(appName, sizeof appName), std::string(sizeof appName, '\0'));
    EXPECT_EQ(std::string(iniFileName, sizeof iniFileName), std::string(sizeof iniFileName, '\0'));
    const SaverCanvasRecord& canvas = SaverCanvas;
    EXPECT_EQ(canvas.windowDC, nullptr);
    EXPECT_EQ(canvas.snapshotDC, nullptr);
    EXPECT_EQ(canvas.snapshotBitmap, nullptr);
    EXPECT_EQ(canvas.previousBitmap, nullptr);
    EXPECT_EQ(canvas.timerId, 0u);
    EXPECT_EQ(std::vector<INT>(
                  {canvas.firstTick, canvas.width, canvas.height, canvas.burstCounter, canvas.densityFactor}),
              std::vector<INT>(5, 0));
    EXPECT_TRUE(columnSpeed.empty());
    EXPECT_TRUE(columnFraction.empty());
    EXPECT_TRUE(columnFilled.empty());
    EXPECT_EQ(cursorRecorded, 0);
    EXPECT_EQ(cursorOrigin.x, 0);
    EXPECT_EQ(cursorOrigin.y, 0);
    EXPECT_EQ(randomSource, nullptr);
}

// The draws after a reset do not depend on what came before it: neither on
// the seed nor on a second draw of an output left waiting.
TEST_F(ProgramStateTest, DrawsAfterResetAreTheSameWhateverCameBefore) {
    SeedRandom(1);
    Draws(3);
    ResetProgramState();
    const std::vector<INT> afterOddDraws = Draws(5);

    SeedRandom(2);
    Draws(2);
    ResetProgramState();
    const std::vector<INT> afterEvenDraws = Draws(5);

    ResetProgramState();
    EXPECT_EQ(afterOddDraws, afterEvenDraws);
    EXPECT_EQ(Draws(5), afterOddDraws);
}

}  // namespace
