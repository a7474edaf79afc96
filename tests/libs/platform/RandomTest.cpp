/*
 * Checks the range, spread and repeatability of a generator whose state is shared by successive
 * calls and restarted by RandSeed.
 */
#include "platform/Random.h"

#include <array>
#include <gtest/gtest.h>

TEST(Random, StaysInRangeAndReachesBothEnds)
{
    platform::RandSeed(1);
    std::array<int, 7> seen {};
    for (int i = 0; i < 7000; ++i) {
        const int value = platform::Random(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        ++seen[value];
    }
    // 7000 draws over 7 values average 1000 each; 800 leaves room for chance.
    for (int count : seen)
        EXPECT_GT(count, 800);
}

TEST(Random, SameSeedSameSequence)
{
    platform::RandSeed(42);
    // Braces evaluate from left to right, so the draws keep their order.
    const int first[] = { platform::Random(1000), platform::Random(1000), platform::Random(1000) };
    platform::RandSeed(42);
    for (int value : first)
        EXPECT_EQ(platform::Random(1000), value);
}

TEST(Random, EmptyRangeGivesZero)
{
    EXPECT_EQ(platform::Random(0), 0);
    EXPECT_EQ(platform::Random(1), 0);
}
