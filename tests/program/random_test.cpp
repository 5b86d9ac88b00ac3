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

}  // namespace
