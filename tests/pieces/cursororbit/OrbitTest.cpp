/*
 * Checks the geometry of a picture and of a point circling a centre, then the two stored pictures.
 * The geometry functions take sizes, angles and centres as arguments, so tables of numbers test
 * them without a window. The pictures are read from the program's resources, and the small one is
 * also passed through the colour-key step to see what stays visible.
 */
#include "cursororbit/OrbitWindow.h"
#include "platform/toolkit/Image.h"
#include "support/PictureFile.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(Cursororbit, SmallPictureSitsHalfItsHeightAboveTheBottom)
{
    const struct {
        QSize screen;
        QPoint origin;
    } cases[] = {
        { { 1280, 1024 }, { 497, 940 } },
        { { 1024, 768 }, { 369, 684 } },
        { { 800, 600 }, { 257, 516 } },
        { { 200, 100 }, { -43, 16 } },
    };
    // For 1280 by 1024: x = 640 - 143 = 497 and y = 1024 - 56 - 28 = 940. On a 200 wide screen x
    // is 100 - 143 = -43; it is not held at zero.
    for (const auto& c : cases)
        EXPECT_EQ(cursororbit::textOrigin(c.screen, { 286, 56 }), c.origin) << c.screen.width();
}

TEST(Cursororbit, OrbitPointsOnA1280By1024Screen)
{
    const QPoint centre(640, 512);
    const struct {
        int angle;
        QPoint point;
    } cases[] = {
        { 0, { 800, 512 } }, { -90, { 640, 352 } }, { 90, { 640, 672 } }, { 180, { 480, 512 } },
        { -180, { 480, 512 } }, { 270, { 640, 352 } }, { 45, { 753, 625 } }, { -359, { 800, 515 } },
    };
    // Angles are in degrees and y grows downwards, so 90 lies below the centre. At 45 both offsets
    // are 160 * 0.7071 = 113.1, giving 753 and 625; -359 is the same as 1, where 160 * sin(1) =
    // 2.8 rounds to 3.
    for (const auto& c : cases)
        EXPECT_EQ(cursororbit::orbitPoint(c.angle, 160, centre), c.point) << c.angle;
}

TEST(Cursororbit, AnglesWrapToZeroPastAFullTurn)
{
    const struct {
        int angle;
        int wrapped;
    } cases[] = { { 360, 0 }, { -360, 0 }, { 359, 359 }, { -359, -359 }, { 0, 0 }, { 1, 1 }, { -1, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ(cursororbit::wrappedAngle(c.angle), c.wrapped) << c.angle;
}

TEST(Cursororbit, StoredPictures)
{
    const QImage large(":/cursororbit/ImageGraphique.jpg", "JPEG");
    EXPECT_EQ(large.size(), QSize(1057, 748));
    EXPECT_FALSE(large.isGrayscale());

    const QByteArray file = fileBytes(":/cursororbit/ImageTexte.bmp");
    // The depth comes from the file's own bytes, since a decoded image may be held in another
    // format.
    EXPECT_EQ(bmpBitsPerPixel(file), 8);
    const QImage small = QImage::fromData(file);
    EXPECT_EQ(small.size(), QSize(286, 56));

    // The lettering survives transparency, the ground does not.
    const QImage drawn = platform::withTransparentColour(small);
    int opaque = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            opaque += qAlpha(drawn.pixel(x, y)) == 255;
    // The upper limit is half the area, 16016 / 2 = 8008 pixels.
    EXPECT_GT(opaque, 1000);
    EXPECT_LT(opaque, 286 * 56 / 2);
}
