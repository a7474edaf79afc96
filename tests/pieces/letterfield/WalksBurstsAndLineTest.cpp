// The rules of letterfield's animation: the walks of signs, the bursts of letters, the sweeping line.

#include "letterfield/LetterWindow.h"

#include <gtest/gtest.h>

using namespace letterfield;

TEST(Walks, WrapAtInclusiveLimits)
{
    const struct {
        int x, margin, expected;
    } cases[] = {
        { 266, 266, 266 }, { 534, 266, 534 }, // the limits stay
        { 265, 266, 534 }, { 535, 266, 266 }, { 400, 266, 400 },
        { -1, 0, 800 }, { 801, 0, 0 }, { 0, 0, 0 }, { 800, 0, 800 }, // no strip: the whole width
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapWalk(c.x, c.margin, 800), c.expected) << c.x << " with margin " << c.margin;
}

TEST(Bursts, GrowMoreLikelyUntilTheTenthFrame)
{
    const struct {
        int counter, draw;
        bool due;
        int after;
    } cases[] = {
        { 0, 0, true, 0 }, { 0, 1, false, 1 }, // one chance in ten right after a burst
        { 4, 4, true, 0 }, { 4, 5, false, 5 },
        { 8, 9, false, 9 }, { 9, 9, true, 0 }, // the tenth frame bursts whatever the draw
    };
    for (const auto& c : cases) {
        int counter = c.counter;
        EXPECT_EQ(LetterBurstDue(counter, c.draw), c.due) << c.counter << ", draw " << c.draw;
        EXPECT_EQ(counter, c.after);
    }
}

TEST(SweepLine, TurnsOrJumpsAtItsLimits)
{
    const auto always = [](int value) { return [value](int) { return value; }; };
    const struct {
        int y;
        bool up;
        int draw;
        int expectedY;
        bool expectedUp;
    } cases[] = {
        { 550, false, 0, 550, false }, // inside the range
        { 551, false, 0, 551, true },  // past the bottom: turns
        { 551, false, 1, 50, false },  // or jumps to the top, going on down
        { 49, true, 0, 49, false },    // past the top going up: turns
        { 49, true, 1, 550, true },    // or jumps to the bottom, going on up
        { 1, false, 0, 1, false },     // the first pass from row 0 going down is free
        { 50, true, 0, 50, true },
    };
    for (const auto& c : cases) {
        int y = c.y;
        bool up = c.up;
        EXPECT_FALSE(SweepLineLimits(y, up, 600, false, always(c.draw)));
        EXPECT_EQ(y, c.expectedY) << "from " << c.y;
        EXPECT_EQ(up, c.expectedUp) << "from " << c.y;
    }
    int y = 551;
    bool up = false;
    EXPECT_TRUE(SweepLineLimits(y, up, 600, true, always(1)));
    y = 300;
    EXPECT_FALSE(SweepLineLimits(y, up, 600, true, always(1)));
}
