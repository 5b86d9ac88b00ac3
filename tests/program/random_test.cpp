// The painter's generator: 31-bit draws, spread evenly, repeatable per seed.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "painter/random.h"

namespace {

std::vector<INT> Draws(unsigned int seed, int count) {
    SeedRandom(seed);
    std::vector<INT> draws;
    for (int i = 0; i < count; ++i) draws.push_back(NextRandom());
    return draws;
}

TEST(RandomTest, ASeedGivesTheSameDrawsAndNeighbouringSecondsDiffer) {
    EXPECT_EQ(Draws(1766210000u, 50), Draws(1766210000u, 50));
    EXPECT_NE(Draws(1766210000u, 50), Draws(1766210001u, 50));
    EXPECT_NE(Draws(0u, 1), Draws(1u, 1));
}

// Every one of the 31 bits is set in about half the draws, and the
// reductions the painter makes come out even.
TEST(RandomTest, DrawsCoverAll31BitsEvenly) {
    const int count = 200000;
    const std::vector<INT> draws = Draws(42u, count);
    std::array<int, 31> bitsSet{};
    std::array<int, 10> tenths{};
    for (INT draw : draws) {
        ASSERT_GE(draw, 0);
        for (int bit = 0; bit < 31; ++bit) bitsSet[bit] += (draw >> bit) & 1;
        ++tenths[draw % 10];
    }
    for (int bit = 0; bit < 31; ++bit) EXPECT_NEAR(bitsSet[bit], count / 2, count / 100) << "bit " << bit;
    for (int tenth : tenths) EXPECT_NEAR(tenth, count / 10, count / 100);
}

// Runs of draws, of odd and even lengths and after a single draw, give the
// same draws in the same order as one draw at a time.
TEST(RandomTest, RunsOfDrawsContinueTheOneAtATimeDraws) {
    const std::vector<INT> single = Draws(1766210000u, 64);
    SeedRandom(1766210000u);
    std::vector<INT> runs;
    for (INT length : {1, 2, 3, 0, 1, 5, 4, 7, 1, 1, 9, 30}) {
        std::vector<INT> run(static_cast<size_t>(length) + 1, -7);
        DrawRandoms(run.data(), length);
        EXPECT_EQ(run.back(), -7) << "a run of " << length << " wrote past its end";
        runs.insert(runs.end(), run.begin(), run.end() - 1);
    }
    ASSERT_EQ(runs.size(), 64u);
    EXPECT_EQ(runs, single);
}

// A script in the source hands out the run's draws one by one, even when
// it gives the source back to the generator partway.
std::vector<INT> scriptedDraws;
INT FromScript() {
    const INT draw = scriptedDraws.back();
    scriptedDraws.pop_back();
    if (scriptedDraws.empty()) randomSource = nullptr;
    return draw;
}

TEST(RandomTest, ARunTakesAScriptThenTheGenerator) {
    SeedRandom(5u);
    const INT afterScript[2] = {NextRandom(), NextRandom()};
    SeedRandom(5u);
    scriptedDraws = {30, 20, 10};
    randomSource = FromScript;
    INT run[5];
    DrawRandoms(run, 5);
    randomSource = nullptr;
    EXPECT_EQ(std::vector<INT>(run, run + 5), (std::vector<INT>{10, 20, 30, afterScript[0], afterScript[1]}));
}

}  // namespace
