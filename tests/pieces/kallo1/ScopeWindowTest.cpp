// Kallo1's bounds: where a move closes the window.
#include "soundwindows/ArrowPad.h"
#include "kallo1/ScopeWindow.h"

#include <gtest/gtest.h>

namespace {

using soundwindows::Arrow;

// The steps are 129 sideways and 83 up or down. Going left, six presses reach 384 - 774 = -390 and
// the seventh -519, past the limit of -512. Going down, the seventh reaches 343 + 581 = 924, past
// 849.
TEST(ScopeWindow, TheSeventhPressOfAnyArrowClosesOnA1024By768Screen)
{
    const QSize size(256, 81), screen(1024, 768);
    struct Case {
        Arrow arrow;
        QPoint sixth, seventh;
    };
    const Case cases[] = {
        { Arrow::Left, { -390, 343 }, { -519, 343 } },
        { Arrow::Right, { 1158, 343 }, { 1287, 343 } },
        { Arrow::Top, { 384, -155 }, { 384, -238 } },
        { Arrow::Bottom, { 384, 841 }, { 384, 924 } },
    };
    for (const Case& c : cases) {
        QPoint p(384, 343);
        for (int press = 1; press <= 6; ++press) {
            p = soundwindows::arrowMove(c.arrow, p, size);
            ASSERT_FALSE(kallo1::offScreen(p, size, screen)) << "press " << press;
        }
        EXPECT_EQ(p, c.sixth);
        p = soundwindows::arrowMove(c.arrow, p, size);
        EXPECT_EQ(p, c.seventh);
        EXPECT_TRUE(kallo1::offScreen(p, size, screen));
    }
}

// The position may reach two window sizes beyond the left and top edges, -2 x 256 = -512 and -2 x
// 81 = -162, and one size beyond the right and bottom, 1024 + 256 = 1280 and 768 + 81 = 849. The
// limit itself is still inside; one pixel more is not.
TEST(ScopeWindow, BoundsAreStrict)
{
    const QSize size(256, 81), screen(1024, 768);
    EXPECT_FALSE(kallo1::offScreen({ -512, 0 }, size, screen));
    EXPECT_TRUE(kallo1::offScreen({ -513, 0 }, size, screen));
    EXPECT_FALSE(kallo1::offScreen({ 1280, 0 }, size, screen));
    EXPECT_TRUE(kallo1::offScreen({ 1281, 0 }, size, screen));
    EXPECT_FALSE(kallo1::offScreen({ 0, -162 }, size, screen));
    EXPECT_TRUE(kallo1::offScreen({ 0, -163 }, size, screen));
    EXPECT_FALSE(kallo1::offScreen({ 0, 849 }, size, screen));
    EXPECT_TRUE(kallo1::offScreen({ 0, 850 }, size, screen));
}

}
