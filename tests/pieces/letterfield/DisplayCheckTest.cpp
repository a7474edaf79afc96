// letterfield's display check: the problems it finds, what it saves, what it warns of.

#include "letterfield/DisplayCheck.h"

#include <gtest/gtest.h>

using namespace letterfield;

// The last field is the sum of the problem bits: 1 for the resolution, 2 for the colour depth and
// 4 for the font size.
struct CheckCase {
    int width, height, pixelsX, pixelsY, planes, bits, expected;
};

// The problems are independent and add up: 1024 x 768 at 120 dpi with 8 bits gives 1 + 2 + 4 = 7.
// One differing dimension, or one differing dpi axis, is enough to set its bit.
TEST(TestAffichage, SetsTheBitsOfEachProblem)
{
    const CheckCase cases[] = {
        { 800, 600, 96, 96, 1, 32, 0 },
        { 800, 600, 96, 96, 1, 16, 0 }, // 16 bits are enough
        { 800, 600, 96, 96, 1, 15, 2 }, // 15 are not
        { 800, 600, 96, 96, 2, 8, 0 },  // planes times bits
        { 1024, 768, 96, 96, 1, 32, 1 },
        { 800, 768, 96, 96, 1, 32, 1 },
        { 1024, 600, 96, 96, 1, 32, 1 },
        { 1024, 768, 96, 96, 1, 8, 3 },
        { 800, 600, 120, 120, 1, 16, 4 },
        { 800, 600, 96, 120, 1, 16, 4 },
        { 800, 600, 120, 96, 1, 16, 4 },
        { 1024, 768, 120, 120, 1, 24, 5 },
        { 800, 600, 120, 120, 1, 8, 6 },
        { 1024, 768, 120, 120, 1, 8, 7 },
    };
    for (const CheckCase& c : cases) {
        DisplayMeasurements measured;
        measured.Width = c.width;
        measured.Height = c.height;
        measured.PixelsX = c.pixelsX;
        measured.PixelsY = c.pixelsY;
        measured.Planes = c.planes;
        measured.BitsPerPixel = c.bits;
        EXPECT_EQ(DisplayCheck::TestAffichage(measured), c.expected)
            << c.width << "x" << c.height << " " << c.pixelsX << "/" << c.pixelsY << " dpi " << c.planes
            << "x" << c.bits << " bits";
    }
}

TEST(TestAffichage, SavesTheMeasurementsAndTheRefreshRateOnlyWhenKnown)
{
    // The two dpi values differ, 96 and 97, so that swapping the axes would be noticed.
    DisplayMeasurements measured { 1024, 768, 96, 97, 1, 24, true, 75 };
    DisplayCheck::TestAffichage(measured);
    EXPECT_EQ(SavedWidth, 1024);
    EXPECT_EQ(SavedHeight, 768);
    EXPECT_EQ(SavedPixelsX, 96);
    EXPECT_EQ(SavedPixelsY, 97);
    EXPECT_EQ(SavedPlanes, 1);
    EXPECT_EQ(SavedBitsPerPixel, 24);
    EXPECT_TRUE(RefreshRateKnownThroughRandR);
    EXPECT_EQ(SavedRefresh, 75);

    // The saved values are globals that outlive the call. The second call brings a rate of 60
    // marked as unknown: the flag must follow it, while the saved rate stays at 75.
    measured.RefreshKnown = false;
    measured.Refresh = 60;
    DisplayCheck::TestAffichage(measured);
    EXPECT_FALSE(RefreshRateKnownThroughRandR);
    EXPECT_EQ(SavedRefresh, 75) << "an unknown rate must not be taken";
}

// The text depends on bits 2 and 4 alone. Bit 1 changes nothing, so results 2 and 3 share a
// message, as do 4 and 5, and 6 and 7, while 1 is as silent as 0.
TEST(TestAffichage, WarnsOfDepthAndFontSizeButNotOfTheResolution)
{
    EXPECT_TRUE(DisplayWarning(0).isEmpty());
    EXPECT_TRUE(DisplayWarning(1).isEmpty());
    for (int result : { 2, 3 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits). Les changements se "
            "font dans le panneau de configuration de Windows.");
    for (int result : { 4, 5 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : petites polices (96 dpi). Les changements se font dans "
            "le panneau de configuration de Windows.");
    for (int result : { 6, 7 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits) et petites polices (96 "
            "dpi). Les changements se font dans le panneau de configuration de Windows.");
}
