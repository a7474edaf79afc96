/*
 * Checks where the square picture lands on screens of several sizes, and that the two stored
 * bitmaps keep their size and depth and differ from each other.
 */
#include "pictureswap/SwapWindow.h"
#include "support/PictureFile.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Pictureswap, SquareIsCentredWithTruncatingDivision)
{
    const struct {
        QSize screen;
        QPoint origin;
    } cases[] = {
        { { 800, 600 }, { 50, -50 } },
        { { 1024, 768 }, { 162, 34 } },
        { { 1280, 1024 }, { 290, 162 } },
        { { 699, 699 }, { 0, 0 } },
        { { 640, 480 }, { -30, -110 } },
    };
    // On the 699 by 699 screen (699 - 700) / 2 is -0.5, which truncates to 0; rounding down would
    // give -1.
    for (const auto& c : cases)
        EXPECT_EQ(pictureswap::pictureOrigin(c.screen), c.origin) << c.screen.width();
}

TEST(Pictureswap, StoredPicturesAreTwoDifferent495By350TrueColourPictures)
{
    // The depth is read from the raw bytes because a decoded QImage may hold the pixels in another
    // format.
    const QByteArray first = fileBytes(":/pictureswap/Image1.bmp");
    const QByteArray second = fileBytes(":/pictureswap/Image2.bmp");
    EXPECT_EQ(bmpBitsPerPixel(first), 24);
    EXPECT_EQ(bmpBitsPerPixel(second), 24);
    const QImage one = QImage::fromData(first);
    const QImage two = QImage::fromData(second);
    EXPECT_EQ(one.size(), QSize(495, 350));
    EXPECT_EQ(two.size(), QSize(495, 350));
    EXPECT_NE(one, two);
}
