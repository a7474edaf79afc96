/*
 * Checks where a 700 by 699 picture lands on several screens, and the size and palette of the
 * stored one.
 */
#include "stillpicture/PictureWindow.h"
#include "support/PictureFile.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Stillpicture, PictureIsCentredWithTruncatingDivision)
{
    const struct {
        QSize screen;
        QPoint origin;
    } cases[] = {
        { { 800, 600 }, { 50, -49 } },
        { { 1024, 768 }, { 162, 34 } },
        { { 1280, 1024 }, { 290, 162 } },
        { { 640, 480 }, { -30, -109 } },
    };
    // At 800 by 600 the height leaves 600 - 699 = -99, and half of it truncates to -49, where
    // rounding down would give -50.
    for (const auto& c : cases)
        EXPECT_EQ(stillpicture::pictureOrigin(c.screen, { 700, 699 }), c.origin) << c.screen.width();
}

TEST(Stillpicture, StoredPictureIs700By699With256Colours)
{
    const QByteArray file = fileBytes(":/stillpicture/Image1.bmp");
    EXPECT_EQ(bmpBitsPerPixel(file), 8);
    const QImage picture = QImage::fromData(file);
    EXPECT_EQ(picture.size(), QSize(700, 699));
    EXPECT_EQ(picture.colorCount(), 256);
}
