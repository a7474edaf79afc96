/*
 * Checks that colours packed with blue in the highest byte unpack correctly.
 */
#include "platform/toolkit/Colour.h"

#include <gtest/gtest.h>

TEST(FromTColor, RedIsTheLowestByte)
{
    EXPECT_EQ(platform::fromBgrColour(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(platform::fromBgrColour(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(platform::fromBgrColour(0xDEE7C6), QColor(0xC6, 0xE7, 0xDE));
    // 1118481 is 0x111111, so each byte is 17.
    EXPECT_EQ(platform::fromBgrColour(1118481), QColor(17, 17, 17));
}
