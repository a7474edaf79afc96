// Letters and signs stamped on letterfield's surface, cell by cell.

#include "LetterWindowFixture.h"

#include <gtest/gtest.h>

using namespace letterfield;

// Stamps letters and signs on the window's back surface over a known background, then reads single
// pixels back to see how the two combine. The letter strips are generated with a colour for each
// cell, so a wrong cell or offset shows up as a wrong colour.
TEST_F(FenetreFixture, StampLetterAndsItsCellOntoTheSurface)
{
    // 52 columns over 26 letters give cells 2 wide.
    auto fenetre = window(writeStrip(stripOf(52, 3, cellColour)));
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(fenetre->CellWidth, 2);
    ASSERT_EQ(fenetre->CellHeight, 3);
    BackSurface& surface = fenetre->DXDraw->Surface();
    EXPECT_EQ(at(surface, 10, 10), qRgb(0, 0, 0)) << "the surface starts black";

    // The 6 by 5 patch at (100, 100) leaves grey on every side of the 2 by 3 cell at (101, 101),
    // so a stamp that spills over is caught.
    QImage grey(6, 5, QImage::Format_RGB32);
    grey.fill(qRgb(0xCC, 0x99, 0x5F));
    surface.Canvas().CopyMode = SRCCOPY;
    surface.Canvas().CopyRect(QRect(100, 100, 6, 5), grey, grey.rect());
    surface.Canvas().Release();

    fenetre->StampLetter(101, 101, 3);
    for (int y = 100; y < 105; ++y)
        for (int x = 100; x < 106; ++x) {
            const bool inCell = x >= 101 && x < 103 && y >= 101 && y < 104;
            const QRgb expected = inCell ? (qRgb(0xCC, 0x99, 0x5F) & cellColour(3)) : qRgb(0xCC, 0x99, 0x5F);
            EXPECT_EQ(at(surface, x, y), expected) << x << "," << y;
        }
    // Cells partly or wholly off the surface are clipped.
    fenetre->StampLetter(-53, -53, 1);
    // Only the cell's top left pixel falls on the 800 by 600 surface; ANDed with black, it stays
    // black.
    fenetre->StampLetter(799, 599, 26);
    fenetre->StampLetter(852, 652, 26);
    EXPECT_EQ(at(surface, 799, 599), qRgb(0, 0, 0));
}

TEST_F(FenetreFixture, CellsAreTheStripWidthDividedBy26)
{
    // 530 / 26 rounds down to 20, leaving the last 10 columns unused, and letter 26 still starts
    // at 25 * 20 = 500.
    for (int width : { 520, 530 }) {
        auto fenetre = window(writeStrip(stripOf(width, 32, cellColour)));
        EXPECT_EQ(fenetre->CellWidth, 20) << width;
        EXPECT_EQ(fenetre->CellHeight, 32);
        EXPECT_EQ(LetterCell(26, fenetre->CellWidth, fenetre->CellHeight), QRect(500, 0, 20, 32));
    }
    EXPECT_EQ(LetterCell(1, 20, 32), QRect(0, 0, 20, 32));
}

TEST_F(FenetreFixture, StampSignDrawsTheWhiteBarsOnly)
{
    auto fenetre = window(writeStrip(stripOf(520, 32, cellColour)));
    BackSurface& surface = fenetre->DXDraw->Surface();
    QImage red(15, 9, QImage::Format_RGB32);
    red.fill(qRgb(200, 0, 0));
    surface.Canvas().CopyRect(QRect(300, 200, 15, 9), red, red.rect());
    surface.Canvas().Release();
    fenetre->StampSign(300, 200);
    surface.Canvas().Release();
    int white = 0;
    int red_left = 0;
    for (int y = 200; y < 209; ++y)
        for (int x = 300; x < 315; ++x) {
            const QRgb seen = at(surface, x, y);
            white += seen == qRgb(255, 255, 255);
            red_left += seen == qRgb(200, 0, 0);
        }
    EXPECT_EQ(white, 2 * 2 * 13) << "two bars 13 long, two rows thick";
    // 52 white and 83 red pixels make up the 135; a black pixel from the sign would lower the sum.
    EXPECT_EQ(white + red_left, 15 * 9) << "the black of the sign is transparent";
    fenetre->StampSign(-10, 595); // clipped
}
