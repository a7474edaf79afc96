/*
 * Pins down rounding and integer division at halves and negative values, where common conventions
 * differ.
 */
#include "platform/Arithmetic.h"

#include <gtest/gtest.h>

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // 12.5 goes down and 37.5 goes up, so always rounding halves up would fail.
    const struct {
        double value;
        int rounded;
    } cases[] = {
        { 12.5, 12 }, { 37.5, 38 }, { 14.5, 14 }, { 195.5, 196 }, { 0.5, 0 }, { 1.5, 2 },
        { -0.5, 0 }, { -1.5, -2 }, { -2.5, -2 }, { 2.4999, 2 }, { 2.5001, 3 }, { -7.6, -8 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Round(c.value), c.rounded) << c.value;
}

TEST(Div, TruncatesTowardZero)
{
    // -49.5 becomes -49, where rounding down would give -50.
    EXPECT_EQ(platform::Div(-99, 2), -49);
    EXPECT_EQ(platform::Div(99, 2), 49);
    EXPECT_EQ(platform::Div(-1, 2), 0);
    EXPECT_EQ(platform::Div(-7, -2), 3);
}
