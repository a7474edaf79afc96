#include "roundgrid/GlyphGrid.h"
#include "roundgrid/GlyphGridWindow.h"
#include "roundgrid/ScopeWindow.h"
#include "roundgrid/SplashWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPainter>
#include <gtest/gtest.h>

using namespace roundgrid;

TEST(RoundGridSplash, TitleScalesWithTheScreenAndRoundsHalvesToEven)
{
    const struct {
        QSize screen;
        QPoint origin;
        int points;
    } cases[] = {
        { { 1280, 1024 }, { 400, 400 }, 48 },
        { { 1024, 768 }, { 320, 300 }, 38 },
        { { 1000, 750 }, { 312, 293 }, 38 }, // 312.5 and 37.5 go to the even neighbours
        { { 1920, 1080 }, { 600, 422 }, 72 }, // no cap above 1280
        { { 800, 600 }, { 250, 234 }, 30 },
    };
    for (const auto& c : cases) {
        const TitlePlacement place = titlePlacement(c.screen);
        EXPECT_EQ(place.Origin, c.origin) << c.screen.width();
        EXPECT_EQ(place.Points, c.points) << c.screen.width();
    }
}

// The letters come out as bands 4 pixels wide along their outlines, with the ground left inside:
// across the stem of a large "I" the row reads ground, band, inside, band, ground.
TEST(RoundGridSplash, TitleIsOutlinedFourPixelsWideWithBlackInsides)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(200);
    QImage picture(200, 260, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.fillPath(titleOutline(QStringLiteral("I"), font, { 40, 10 }), QColor(0, 0, 252));
    }
    const int y = 130;
    std::vector<std::pair<bool, int>> runs; // (blue, length) along the row
    for (int x = 0; x < picture.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(0, 0, 252)) << "no antialiasing: " << x;
        const bool blue = pixel != qRgb(0, 0, 0);
        if (runs.empty() || runs.back().first != blue)
            runs.push_back({ blue, 0 });
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_FALSE(runs[0].first);
    EXPECT_TRUE(runs[1].first);
    EXPECT_NEAR(runs[1].second, 4, 1);
    EXPECT_FALSE(runs[2].first);
    EXPECT_GT(runs[2].second, 8) << "the inside of the stem is left black";
    EXPECT_TRUE(runs[3].first);
    EXPECT_NEAR(runs[3].second, 4, 1);
}

TEST(RoundGridScope, SitsCentredOnTheCirclesTop)
{
    const struct {
        QSize screen;
        QRect window;
    } cases[] = {
        { { 1280, 1024 }, { 567, 220, 146, 146 } },
        { { 1024, 768 }, { 458, 166, 109, 109 } },
        { { 1920, 1080 }, { 883, 232, 154, 154 } },
    };
    for (const auto& c : cases) {
        const QRect window = scopeGeometry(c.screen);
        EXPECT_EQ(window, c.window) << c.screen.width();
        // Its lower edge is the top of the circle.
        EXPECT_EQ(window.y() + window.height(), roundLayout(c.screen).RegionBox.top()) << c.screen.width();
    }
}

// The window is cut once to the circle: inside it the window is there, at the box's corners not.
TEST(RoundGridWindow, CutToTheCircleAtConstruction)
{
    GlyphGridWindow window;
    const QRegion region = window.mask();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const RoundLayout layout = roundLayout(screen->geometry().size());
    EXPECT_TRUE(layout.RegionBox.contains(region.boundingRect()));
    EXPECT_GE(region.boundingRect().width(), layout.RegionBox.width() - 2);
    EXPECT_TRUE(region.contains(QPoint(layout.CentreX, layout.CentreY)));
    EXPECT_TRUE(region.contains(QPoint(layout.CentreX, layout.CentreY - layout.Radius + 1)));
    EXPECT_FALSE(region.contains(layout.RegionBox.topLeft()));
    EXPECT_FALSE(region.contains(layout.RegionBox.bottomRight()));
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);

    // A resize rebuilds the grid but leaves the shape alone.
    window.resize(300, 200);
    EXPECT_EQ(window.mask(), region);
}
