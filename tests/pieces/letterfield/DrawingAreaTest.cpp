// letterfield's drawing layer: the surface's copy modes, the drawing area, the image list.

#include "LetterWindowFixture.h"

#include "letterfield/DrawingArea.h"

#include <gtest/gtest.h>

using namespace letterfield;

TEST(Canvas, SrcAndIsABitwiseAnd)
{
    BackSurface surface(4, 2);
    QImage fill(4, 2, QImage::Format_RGB32);
    const QRgb before[] = { qRgb(0xFF, 0xFF, 0xFF), qRgb(0x12, 0x34, 0x56), qRgb(0xF0, 0x0F, 0xAA), qRgb(0, 0, 0) };
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            fill.setPixel(x, y, before[x]);
    // A plain copy first gives the surface known colours, one per column, for the AND to work on.
    surface.Canvas().CopyMode = SRCCOPY;
    surface.Canvas().CopyRect(QRect(0, 0, 4, 2), fill, QRect(0, 0, 4, 2));
    surface.Canvas().Release();

    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0x3C, 0xF0, 0x55));
    source.setPixel(1, 0, qRgb(0xFF, 0xFF, 0xFF));
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.CopyMode = SRCAND;
    // The source lands one column to the right, so its first pixel meets column 1: 12 34 56 AND 3C
    // F0 55 gives 10 30 54 in hexadecimal. Column 0 and row 1 lie outside the target and must stay
    // as they were.
    canvas.CopyRect(QRect(1, 0, 2, 1), source, QRect(0, 0, 2, 1));
    canvas.Release();

    EXPECT_EQ(at(surface, 0, 0), before[0]);
    EXPECT_EQ(at(surface, 1, 0), qRgb(0x12 & 0x3C, 0x34 & 0xF0, 0x56 & 0x55));
    EXPECT_EQ(at(surface, 2, 0), before[2]) << "white leaves the surface alone";
    EXPECT_EQ(at(surface, 1, 1), before[1]);
}

// A failed Initialize leaves the area undrawable but usable: the same object succeeds once it has
// a real size. The new surface starts black.
TEST(DrawingArea, IsDrawableOnlyOnceItsSurfaceExists)
{
    DrawingArea area;
    EXPECT_FALSE(area.CanDraw());
    area.SurfaceWidth = 0;
    area.SurfaceHeight = 0;
    EXPECT_THROW(area.Initialize(), SurfaceError);
    EXPECT_FALSE(area.CanDraw());
    area.SurfaceWidth = 800;
    area.SurfaceHeight = 600;
    area.Initialize();
    ASSERT_TRUE(area.CanDraw());
    EXPECT_EQ(area.Surface().Image().size(), QSize(800, 600));
    EXPECT_EQ(area.Surface().Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(area.Surface().Image().pixel(799, 599), qRgb(0, 0, 0));
}

TEST(ImageList, UnknownNamesRaiseTheListsError)
{
    ImageList list(nullptr);
    list.Add(QStringLiteral("egal"), QImage(QStringLiteral(":/letterfield/egal.bmp")));
    EXPECT_NO_THROW(list.Find(QStringLiteral("egal")));
    // The exception is caught by hand so that its message can be checked too. Reaching FAIL means
    // that Find returned for a name that was not added.
    try {
        list.Find(QStringLiteral("virgule"));
        FAIL() << "no error";
    } catch (const ImageNotFoundError& error) {
        EXPECT_STREQ(error.what(), "Image 'virgule' not found");
    }
}
