#include "roundgrid/GlyphSprites.h"
#include "roundgrid/GlyphGridWindow.h"

#include "platform/Random.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>

using namespace roundgrid;

namespace {

int blueOf(BgrColour colour)
{
    return static_cast<int>((colour >> 16) & 0xFF);
}

// The first pixel where two pictures differ, for a readable failure.
QString firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 against %4").arg(x).arg(y).arg(a.pixel(x, y), 8, 16).arg(b.pixel(x, y), 8, 16);
    return {};
}

}

TEST(RoundGrid, LayoutOfTheCircleForScreenSizes)
{
    const struct {
        QSize screen;
        int centreX, centreY, radius;
        QRect box; // exclusive right and bottom: (494, 366) to (788, 660) is 294 wide
        int initialPoints, largePoints, smallPoints;
        QPoint firstCursor;
    } cases[] = {
        { { 1280, 1024 }, 640, 512, 146, QRect(494, 366, 294, 294), 16, 64, 16, { 640, 366 } },
        { { 1024, 768 }, 512, 384, 109, QRect(403, 275, 220, 220), 13, 51, 13, { 512, 275 } },
        { { 1000, 750 }, 500, 375, 107, QRect(393, 268, 216, 216), 12, 50, 12, { 500, 268 } },
        { { 1920, 1080 }, 960, 540, 154, QRect(806, 386, 310, 310), 16, 64, 16, { 960, 386 } },
        { { 2560, 1440 }, 1280, 720, 205, QRect(1075, 515, 412, 412), 16, 64, 16, { 1280, 515 } },
        { { 1281, 1024 }, 640, 512, 146, QRect(494, 366, 294, 294), 16, 64, 16, { 640, 366 } },
    };
    for (const auto& c : cases) {
        const RoundLayout layout = roundLayout(c.screen);
        EXPECT_EQ(layout.CentreX, c.centreX) << c.screen.width();
        EXPECT_EQ(layout.CentreY, c.centreY) << c.screen.width();
        EXPECT_EQ(layout.Radius, c.radius) << c.screen.width();
        EXPECT_EQ(layout.RegionBox, c.box) << c.screen.width();
        EXPECT_EQ(initialGlyphPoints(c.screen.width()), c.initialPoints) << c.screen.width();
        EXPECT_EQ(jumpGlyphPoints(c.screen.width(), 0), c.largePoints) << c.screen.width();
        EXPECT_EQ(jumpGlyphPoints(c.screen.width(), 2), c.largePoints) << c.screen.width();
        EXPECT_EQ(jumpGlyphPoints(c.screen.width(), 1), c.smallPoints) << c.screen.width();
        EXPECT_EQ(cursorPoint(1, -90, layout.Radius, { layout.CentreX, layout.CentreY }), c.firstCursor) << c.screen.width();
    }
}

TEST(RoundGrid, PointsBecomePixelsRoundedAwayFromZero)
{
    const struct {
        int points, ppi, pixels;
    } cases[] = { { 16, 96, 21 }, { 64, 96, 85 }, { 13, 96, 17 }, { 51, 96, 68 }, { 48, 96, 64 }, { 72, 96, 96 },
        { 3, 96, 4 }, { 12, 120, 20 }, { 0, 96, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(pointsToPixels(c.points, c.ppi), c.pixels) << c.points << " at " << c.ppi;
}

TEST(RoundGrid, CursorWalksTheCircleAndMirrorsOnReversal)
{
    const QPoint centre(640, 512);
    EXPECT_EQ(cursorPoint(1, 30, 146, centre), QPoint(766, 585));
    EXPECT_EQ(cursorPoint(-1, 30, 146, centre), QPoint(766, 439));
    EXPECT_EQ(cursorPoint(1, 0, 146, centre), QPoint(786, 512));
    EXPECT_EQ(cursorPoint(1, 90, 146, centre), QPoint(640, 658));
    EXPECT_EQ(cursorPoint(-1, 90, 146, centre), QPoint(640, 366));

    // The first lap runs from -90 to 359, 450 steps, every later one 360; never past 359.
    const auto lap = [](int angle) {
        int steps = 0;
        do {
            const int before = angle;
            angle = nextAngle(angle);
            ++steps;
            EXPECT_LE(angle, 359);
            if (before == 359)
                break;
        } while (steps < 1000);
        EXPECT_EQ(angle, 0);
        return steps;
    };
    EXPECT_EQ(lap(-90), 450);
    EXPECT_EQ(lap(0), 360);
}

TEST(RoundGrid, FadeColorFallsThreePerRowToBlack)
{
    EXPECT_EQ(FadeColor(PureBlue, 0, 42), PureBlue);
    EXPECT_EQ(FadeColor(0x123456, 0, 42), PureBlue) << "the bright cell is pure blue whatever the base";
    EXPECT_EQ(FadeColor(PureBlue, 1, 42), 0xFC0000u);
    EXPECT_EQ(FadeColor(PureBlue, -1, 42), BgrColour(255 - 3 * 41) << 16);
    EXPECT_EQ(FadeColor(PureBlue, 84, 200), 0x030000u);
    EXPECT_EQ(FadeColor(PureBlue, 85, 200), 0u);
    EXPECT_EQ(FadeColor(PureBlue, 150, 200), 0u);
    // Every component falls, each floored on its own.
    EXPECT_EQ(FadeColor(0x1E0A64, 5, 42), 0x0F0055u);
}

TEST(RoundGrid, AdvanceMovesTheBrightCellAndFadesTheTrail)
{
    CellGrid grid;
    BrightRows bright;
    resetGrid(grid, bright, 3, 42);
    bright = { 10, 41, 0 };
    advanceGrid(grid, bright, 42);

    EXPECT_EQ(bright, (BrightRows { 11, 0, 1 }));
    EXPECT_EQ(grid[0][11].Color, PureBlue);
    EXPECT_EQ(blueOf(grid[0][10].Color), 252);
    EXPECT_EQ(blueOf(grid[0][0].Color), 222);
    EXPECT_EQ(blueOf(grid[0][41].Color), 219);
    EXPECT_EQ(blueOf(grid[0][12].Color), 132);
    // The bottom row's bright cell wraps to the top.
    EXPECT_EQ(grid[1][0].Color, PureBlue);
    EXPECT_EQ(blueOf(grid[1][41].Color), 252);
    for (const CellColumn& column : grid)
        for (const CharCell& cell : column) {
            EXPECT_EQ(cell.Glyph, 'W');
            EXPECT_EQ(cell.Color & 0x00FFFF, 0u);
        }
}

TEST(RoundGrid, LongColumnsShowBlackFromDistance85)
{
    CellGrid grid;
    BrightRows bright;
    resetGrid(grid, bright, 1, 100);
    bright = { 99 };
    advanceGrid(grid, bright, 100); // bright cell now in row 0
    for (int row = 1; row < 100; ++row) {
        const int distance = 100 - row;
        EXPECT_EQ(blueOf(grid[0][row].Color), distance >= 85 ? 0 : 255 - 3 * distance) << row;
    }
}

TEST(RoundGrid, ResetGivesEveryColumnItsRowsAndNoRowsIsHarmless)
{
    CellGrid grid;
    BrightRows bright;
    resetGrid(grid, bright, 7, 5);
    ASSERT_EQ(grid.size(), 7u);
    ASSERT_EQ(bright.size(), 7u);
    for (const CellColumn& column : grid) {
        ASSERT_EQ(column.size(), 5u);
        for (const CharCell& cell : column) {
            EXPECT_EQ(cell.Glyph, 'W');
            EXPECT_EQ(cell.Color, 0u);
        }
    }
    // A window lower than one cell: nothing to advance, nothing divided by zero.
    resetGrid(grid, bright, 4, 0);
    advanceGrid(grid, bright, 0);
    EXPECT_EQ(bright, (BrightRows { 0, 0, 0, 0 }));
}

TEST(RoundGrid, GlyphsCentreOnTheGridPoints)
{
    EXPECT_EQ(glyphOrigin(0, 0, { 20, 24 }, { 20, 24 }), QPoint(10, 12));
    EXPECT_EQ(glyphOrigin(2, 3, { 20, 24 }, { 81, 97 }), QPoint(60 - 40, 96 - 48));
}

TEST(RoundGrid, FrameSleepUsesTheUnsignedDifference)
{
    const struct {
        std::uint32_t t0, t1;
        int frameTime;
        std::uint32_t sleep;
    } cases[] = {
        { 1000, 1000, 50, 50 },
        { 1000, 1030, 50, 20 },
        { 1000, 1050, 50, 0 },
        { 1000, 1200, 10, 0 },
        { 0xFFFFFFF0u, 0x00000005u, 50, 29 }, // the tick counter wrapped: 21 ms went by
        { 0xFFFFFFFFu, 0xFFFFFFFFu, 109, 109 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(frameSleep(c.t0, c.t1, c.frameTime), c.sleep) << c.t0 << " " << c.t1;
}

// The fast way must give exactly the pixels of drawText, at a size Qt caches glyphs for and at one
// it fills outlines for, including overlaps, clipping at the edges and frames drawn over frames.
TEST(RoundGrid, SpritesDrawTheSamePixelsAsDrawText)
{
    for (const int pixels : { 9, 21, 85 }) {
        const QFont font = glyphFont(QStringLiteral("Arial"), pixels);
        const QFont cellFont = glyphFont(QStringLiteral("Arial"), 17); // cells measured at another size
        const QFontMetrics cellMetrics(cellFont);
        const QSize cell(cellMetrics.horizontalAdvance(QLatin1Char('W')), cellMetrics.height());
        const QSize area(cell.width() * 6 + 7, cell.height() * 5 + 3);

        CellGrid grid;
        BrightRows bright;
        resetGrid(grid, bright, area.width() / cell.width(), area.height() / cell.height());
        const int rows = static_cast<int>(grid[0].size());
        platform::RandSeed(7);
        for (std::int32_t& row : bright)
            row = platform::Random(rows);

        QImage plain(area, QImage::Format_RGB32), fast(area, QImage::Format_RGB32);
        plain.fill(Qt::black);
        fast.fill(Qt::black);
        GlyphSprites sprites;
        for (int frame = 0; frame < 4; ++frame) {
            advanceGrid(grid, bright, rows);
            if (frame == 2) // a colour that is not blue, to reach every channel
                grid[1][1].Color = 0x3080F0;
            drawGridText(plain, grid, font, cell);
            drawGridSprites(fast, grid, font, sprites, cell);
            ASSERT_EQ(firstDifference(plain, fast).toStdString(), "") << pixels << " px, frame " << frame;
        }
        int lit = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                lit += qBlue(fast.pixel(x, y)) > 0;
        EXPECT_GT(lit, area.width() * area.height() / 20) << "the fixture draws hardly anything at " << pixels << " px";
    }
}

TEST(RoundGrid, SpritesAreKeptPerFont)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    GlyphSprites sprites;
    for (const int pixels : { 21, 85, 21, 85 }) {
        sprites.setFont(glyphFont(QStringLiteral("Arial"), pixels));
        sprites.draw(painter, { 0, 0 }, 'W', qRgb(0, 0, 255));
    }
    EXPECT_EQ(sprites.spriteCount(), 2);
}

// Drawing only the cells that reach into what the window shows changes nothing there.
TEST(RoundGrid, DrawingWhatIsShownGivesTheSamePixelsThere)
{
    const QFont font = glyphFont(QStringLiteral("Arial"), 85);
    const QSize cell(20, 24);
    const QSize area(400, 300);
    const QRect shown(150, 90, 97, 81);
    CellGrid grid;
    BrightRows bright;
    resetGrid(grid, bright, area.width() / cell.width(), area.height() / cell.height());
    const int rows = static_cast<int>(grid[0].size());
    platform::RandSeed(11);
    for (std::int32_t& row : bright)
        row = platform::Random(rows);

    QImage every(area, QImage::Format_RGB32), clipped(area, QImage::Format_RGB32);
    every.fill(Qt::black);
    clipped.fill(Qt::black);
    GlyphSprites sprites;
    for (int frame = 0; frame < 3; ++frame) {
        advanceGrid(grid, bright, rows);
        drawGridSprites(every, grid, font, sprites, cell);
        drawGridSprites(clipped, grid, font, sprites, cell, shown);
        ASSERT_EQ(firstDifference(every.copy(shown), clipped.copy(shown)).toStdString(), "") << "frame " << frame;
    }
    // Outside, the buffer is left alone.
    EXPECT_EQ(clipped.pixel(shown.left() - 1, shown.top()), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.pixel(shown.right() + 1, shown.bottom()), qRgb(0, 0, 0));
}
