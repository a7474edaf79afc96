/*
 * Draws a tiny picture through the image widget into an off-screen target and reads single pixels
 * back, to check transparency and stretching. Clicks are sent as mouse events and counted by a
 * signal spy.
 */
#include "platform/toolkit/Image.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Magenta everywhere, the bottom-left corner included, except for one green pixel at (1, 1) that
// must survive transparency.
QImage twoColourPicture()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 255));
    picture.setPixel(1, 1, qRgb(10, 200, 30));
    return picture;
}
}

TEST(Image, TransparentColourIsTheBottomLeftPixels)
{
    const QImage drawn = platform::withTransparentColour(twoColourPicture());
    EXPECT_EQ(qAlpha(drawn.pixel(0, 2)), 0);
    // The opposite corner goes too: the colour decides, not the position.
    EXPECT_EQ(qAlpha(drawn.pixel(3, 0)), 0);
    EXPECT_EQ(drawn.pixel(1, 1), qRgb(10, 200, 30));
}

TEST(Image, TransparentPictureLeavesWhatLiesBelow)
{
    platform::Image image;
    image.Transparent = true;
    image.AutoSize = true;
    image.setPicture(twoColourPicture());
    ASSERT_EQ(image.size(), QSize(4, 3));
    QImage target(4, 3, QImage::Format_RGB32);
    target.fill(Qt::black);
    // Empty flags leave out the widget's background, which would otherwise cover the black that
    // has to show through.
    image.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(10, 200, 30));
}

TEST(Image, StretchFillsItsRectangle)
{
    platform::Image image;
    image.Stretch = true;
    image.setPicture(twoColourPicture());
    image.resize(40, 30);
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    image.render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    // Stretched tenfold, source pixel (1, 1) covers 10 to 19 both ways, and (15, 15) lies well
    // inside it.
    EXPECT_EQ(target.pixel(15, 15), qRgb(10, 200, 30));
    EXPECT_EQ(target.pixel(39, 29), qRgb(255, 0, 255));
}

TEST(Image, ClickIsAPressAndReleaseOverIt)
{
    platform::Image image;
    image.resize(20, 20);
    QSignalSpy clicks(&image, &platform::Image::clicked);
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 50 is outside the 20-pixel widget, so this release makes no click.
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
}
