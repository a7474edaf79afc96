/*
 * Compares the measured desktop with the known size, depth and resolution of the test display,
 * then moves the cursor and reads its place back.
 */
#include "desktop/Display.h"
#include "platform/toolkit/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <gtest/gtest.h>

// Runs on a 1280x1024, 16-bit desktop set to 120 dots per inch.
TEST(Screen, MeasuresTheDesktopInDevicePixels)
{
    const platform::ScreenInfo screen = platform::Screen();
    EXPECT_EQ(screen.Width, 1280);
    EXPECT_EQ(screen.Height, 1024);
    EXPECT_EQ(screen.BitsPerPixel, 16);
    EXPECT_EQ(screen.PixelsPerInchX, 120);
    EXPECT_EQ(screen.PixelsPerInchY, 120);
    // A ratio of 1 means that Qt's coordinates are device pixels.
    EXPECT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

TEST(Screen, CursorMovesWhereAsked)
{
    // Includes both extreme corners; the last pixel is one less than the size.
    const QPoint places[] = { { 0, 0 }, { 640, 512 }, { 1279, 1023 } };
    for (const QPoint& place : places) {
        platform::SetCursorPos(place.x(), place.y());
        EXPECT_EQ(QCursor::pos(), place);
    }
}

int main(int argc, char* argv[])
{
    // Comes before QApplication, which connects to the display as it is constructed.
    if (!desktop::prepareDisplay("platform_screen_test"))
        return 1;
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
