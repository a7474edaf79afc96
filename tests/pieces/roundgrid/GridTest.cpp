#include "roundgrid/GlyphGrid.h"
#include "roundgrid/GlyphGridPainter.h"
#include "roundgrid/GlyphGridWindow.h"
#include "roundgrid/GlyphSprites.h"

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

// A grid of columns x rows cells of one pixel, each column's bright cell in the given row.
GlyphGrid gridOf(int columns, int rows, const BrightRows& bright)
{
    GlyphGrid grid;
    grid.setCharSize({ 1, 1 });
    grid.fit({ columns, rows });
    for (std::size_t column = 0; column < bright.size(); ++column)
        grid.setBrightRow(static_cast<int>(column), bright[column]);
    return grid;
}

// A grid filling an area with cells of the given size, its bright cells drawn from a seeded
// generator.
GlyphGrid seededGrid(QSize area, QSize cell, int seed)
{
    GlyphGrid grid;
    grid.setCharSize(cell);
    grid.fit(area);
    platform::RandSeed(seed);
    for (int column = 0; column < grid.columnCount(); ++column)
        grid.setBrightRow(column, platform::Random(grid.rowCount()));
    return grid;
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
    GlyphGrid glyphs = gridOf(3, 42, { 10, 41, 0 });
    glyphs.advance();
    const CellGrid& grid = glyphs.cells();

    EXPECT_EQ(glyphs.brightRows(), (BrightRows { 11, 0, 1 }));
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
    GlyphGrid grid = gridOf(1, 100, { 99 });
    grid.advance(); // bright cell now in row 0
    for (int row = 1; row < 100; ++row) {
        const int distance = 100 - row;
        EXPECT_EQ(blueOf(grid.cells()[0][static_cast<std::size_t>(row)].Color), distance >= 85 ? 0 : 255 - 3 * distance) << row;
    }
}

// The area holds as many whole cells as fit, each a black "W"; a fit starts the grid afresh.
TEST(RoundGrid, FitGivesEveryColumnItsRowsAndNoRowsIsHarmless)
{
    const struct {
        QSize cell, area;
        int columns, rows;
    } cases[] = {
        { { 10, 10 }, { 70, 50 }, 7, 5 },
        { { 20, 24 }, { 1919, 1080 }, 95, 45 },
        { { 10, 10 }, { 40, 9 }, 4, 0 }, // lower than one cell
        { { 0, 17 }, { 40, 50 }, 0, 2 }, // cells of no width or height fit none
        { { 12, 0 }, { 40, 50 }, 3, 0 },
    };
    for (const auto& c : cases) {
        GlyphGrid grid = gridOf(3, 3, { 1, 2, 0 });
        grid.advance();
        grid.setCharSize(c.cell);
        grid.fit(c.area);
        EXPECT_EQ(grid.columnCount(), c.columns) << c.area.width();
        EXPECT_EQ(grid.rowCount(), c.rows) << c.area.width();
        ASSERT_EQ(grid.cells().size(), static_cast<std::size_t>(c.columns)) << c.area.width();
        EXPECT_EQ(grid.brightRows(), BrightRows(static_cast<std::size_t>(c.columns), 0)) << c.area.width();
        for (const CellColumn& column : grid.cells()) {
            ASSERT_EQ(column.size(), static_cast<std::size_t>(c.rows)) << c.area.width();
            for (const CharCell& cell : column) {
                EXPECT_EQ(cell.Glyph, 'W');
                EXPECT_EQ(cell.Color, 0u);
            }
        }
        // A window lower than one cell: nothing to advance, nothing divided by zero.
        grid.advance();
        EXPECT_EQ(grid.brightRows(), BrightRows(static_cast<std::size_t>(c.columns), c.rows > 0 ? 1 : 0)) << c.area.width();
    }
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

        GlyphGrid glyphs = seededGrid(area, cell, 7);

        QImage plain(area, QImage::Format_RGB32), fast(area, QImage::Format_RGB32);
        plain.fill(Qt::black);
        fast.fill(Qt::black);
        GlyphSprites sprites;
        for (int frame = 0; frame < 4; ++frame) {
            glyphs.advance();
            CellGrid grid = glyphs.cells();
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
    GlyphGrid grid = seededGrid(area, cell, 11);

    QImage every(area, QImage::Format_RGB32), clipped(area, QImage::Format_RGB32);
    every.fill(Qt::black);
    clipped.fill(Qt::black);
    GlyphSprites sprites;
    for (int frame = 0; frame < 3; ++frame) {
        grid.advance();
        drawGridSprites(every, grid.cells(), font, sprites, cell);
        drawGridSprites(clipped, grid.cells(), font, sprites, cell, shown);
        ASSERT_EQ(firstDifference(every.copy(shown), clipped.copy(shown)).toStdString(), "") << "frame " << frame;
    }
    // Outside, the buffer is left alone.
    EXPECT_EQ(clipped.pixel(shown.left() - 1, shown.top()), qRgb(0, 0, 0));
    EXPECT_EQ(clipped.pixel(shown.right() + 1, shown.bottom()), qRgb(0, 0, 0));
}

// A frame as the window draws it, large glyphs on the cells of the first small ones: within the
// circle's box the buffer holds exactly what drawing every cell with drawText gives, beyond it
// nothing, and the box is what is copied; the copy is black where the buffer does not reach.
TEST(RoundGrid, PainterDrawsTheCirclesBoxAsDrawTextWould)
{
    const QSize screen(1024, 768);
    const QRect box = roundLayout(screen).RegionBox;
    GlyphGridPainter painter(96);
    painter.setGlyphPoints(initialGlyphPoints(screen.width()));
    const QSize cell = painter.charSize();
    GlyphGrid grid = seededGrid(screen, cell, 5);
    painter.resize(screen);
    const int points = jumpGlyphPoints(screen.width(), 0);
    painter.setGlyphPoints(points);

    QImage plain(screen, QImage::Format_RGB32);
    plain.fill(Qt::black);
    const QFont font = glyphFont(QStringLiteral("Arial"), pointsToPixels(points, 96));
    QImage window(screen + QSize(9, 7), QImage::Format_RGB32);
    for (int frame = 0; frame < 3; ++frame) {
        grid.advance();
        drawGridText(plain, grid.cells(), font, cell);
        ASSERT_EQ(painter.draw(grid, box, GlyphDrawing::Shown), box) << "frame " << frame;
        window.fill(Qt::white);
        QPainter copy(&window);
        painter.present(copy, window.rect());
        copy.end();
        ASSERT_EQ(firstDifference(plain.copy(box), window.copy(box)).toStdString(), "") << "frame " << frame;
    }
    int litOutside = 0, notBlackBeyond = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            if (box.contains(x, y))
                continue;
            if (x < screen.width() && y < screen.height())
                litOutside += window.pixel(x, y) != qRgb(0, 0, 0);
            else
                notBlackBeyond += window.pixel(x, y) != qRgb(0, 0, 0);
        }
    EXPECT_EQ(litOutside, 0);
    EXPECT_EQ(notBlackBeyond, 0);
    int lit = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            lit += qBlue(window.pixel(x, y)) > 0;
    EXPECT_GT(lit, box.width() * box.height() / 10) << "the box shows hardly any glyphs";
}
