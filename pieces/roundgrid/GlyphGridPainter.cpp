/*
 * Draws the grid into an off-screen picture and copies that to the window. Glyph size and cell
 * size are set apart from each other, so large glyphs overlap their neighbours and the order of
 * drawing decides which lies on top. Drawing a frame does not erase the previous one: its pixels
 * stay underneath until the picture is cleared or resized.
 */
#include "roundgrid/GlyphGridPainter.h"

#include "platform/Arithmetic.h"

#include <QFontMetrics>
#include <QRegion>

#include <cmath>

namespace roundgrid {

namespace {

// The extent of a one-character text, looked up once per glyph and font.
class GlyphExtent {
public:
    explicit GlyphExtent(const QFont& font) : m_metrics(font) {}
    QSize of(char glyph)
    {
        // A run of the same character is measured once.
        if (glyph != m_glyph) {
            m_glyph = glyph;
            m_size = QSize(m_metrics.horizontalAdvance(QLatin1Char(glyph)), m_metrics.height());
        }
        return m_size;
    }
    int ascent() const { return m_metrics.ascent(); }

private:
    QFontMetrics m_metrics;
    char m_glyph = 0;
    QSize m_size;
};

}

int initialGlyphPoints(int screenWidth)
{
    if (screenWidth > 1280)
        return 16;
    // 1280.0 makes the division a floating-point one: a width of 1024 gives 12.8, so 13 points.
    return platform::Round(screenWidth * 16 / 1280.0);
}

int jumpGlyphPoints(int screenWidth, int k)
{
    const int points = k == 1 ? 16 : 64;
    if (screenWidth > 1280)
        return points;
    return platform::Round(screenWidth * points / 1280.0);
}

int pointsToPixels(int points, int pixelsPerInch)
{
    // 13 points at 96 pixels per inch make 17.33, so 17 pixels.
    return static_cast<int>(std::lround(points * static_cast<double>(pixelsPerInch) / 72.0));
}

QPoint glyphOrigin(int column, int row, QSize cell, QSize glyph)
{
    // The grid point is the cell's lower right corner: with cell and glyph both 10x20, cell (0, 0)
    // starts at (5, 10), and the last row and column reach half a glyph past the grid.
    return { (column + 1) * cell.width() - platform::Div(glyph.width(), 2),
        (row + 1) * cell.height() - platform::Div(glyph.height(), 2) };
}

void drawGridText(QImage& buffer, const CellGrid& grid, const QFont& font, QSize cell)
{
    QPainter painter(&buffer);
    painter.setFont(font);
    GlyphExtent extent(font);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            const CharCell& c = grid[i][j];
            const QPoint origin = glyphOrigin(static_cast<int>(i), static_cast<int>(j), cell, extent.of(c.Glyph));
            painter.setPen(platform::fromBgrColour(c.Color));
            // drawText places the baseline, while origin is the top of the text, hence the ascent.
            painter.drawText(origin.x(), origin.y() + extent.ascent(), QString(QLatin1Char(c.Glyph)));
        }
    }
}

void drawGridSprites(QImage& buffer, const CellGrid& grid, const QFont& font, GlyphSprites& sprites, QSize cell,
    QRect visible)
{
    QPainter painter(&buffer);
    // The default rectangle is invalid and means no limit; one equal to the whole buffer needs no
    // clip either.
    const bool clipped = visible.isValid() && visible != buffer.rect();
    if (clipped)
        painter.setClipRect(visible);
    // Has to precede bounds and draw, which both use the sprites of the font set last.
    sprites.setFont(font);
    GlyphExtent extent(font);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            const CharCell& c = grid[i][j];
            const QPoint origin = glyphOrigin(static_cast<int>(i), static_cast<int>(j), cell, extent.of(c.Glyph));
            // Only a shortcut: the clip would drop every pixel of such a glyph anyway.
            if (clipped && !sprites.bounds(c.Glyph).translated(origin).intersects(visible))
                continue;
            sprites.draw(painter, origin, c.Glyph, platform::fromBgrColour(c.Color).rgb());
        }
    }
}

GlyphGridPainter::GlyphGridPainter(int pixelsPerInch)
    : PixelsPerInch(pixelsPerInch)
{
}

void GlyphGridPainter::setGlyphPoints(int points)
{
    BufferFont = glyphFont(QStringLiteral("Arial"), pointsToPixels(points, PixelsPerInch));
}

QSize GlyphGridPainter::charSize() const
{
    const QFontMetrics metrics(BufferFont);
    return { metrics.horizontalAdvance(QLatin1Char('W')), metrics.height() };
}

void GlyphGridPainter::resize(QSize size)
{
    // A new QImage holds uninitialised pixels, so the clear below is needed after a change of size
    // too.
    if (Buffer.size() != size)
        Buffer = QImage(size, QImage::Format_RGB32);
    clear();
}

void GlyphGridPainter::clear()
{
    Buffer.fill(Qt::black);
}

QRect GlyphGridPainter::draw(const GlyphGrid& grid, QRect shown, GlyphDrawing drawing)
{
    if (drawing == GlyphDrawing::Shown) {
        shown &= Buffer.rect();
        // An empty rectangle must not reach drawGridSprites, which would take it for no limit and
        // draw every cell.
        if (!shown.isEmpty())
            drawGridSprites(Buffer, grid.cells(), BufferFont, Sprites, grid.charSize(), shown);
        return shown;
    }
    if (drawing == GlyphDrawing::EverySprite)
        drawGridSprites(Buffer, grid.cells(), BufferFont, Sprites, grid.charSize());
    else
        drawGridText(Buffer, grid.cells(), BufferFont, grid.charSize());
    return Buffer.rect();
}

void GlyphGridPainter::present(QPainter& painter, QRect area) const
{
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Buffer and window share their origin, so the same area serves as source and target.
    painter.drawImage(area.topLeft(), Buffer, area);
    const QRegion uncovered = QRegion(area) - QRegion(Buffer.rect());
    for (const QRect& part : uncovered)
        painter.fillRect(part, Qt::black);
}

}
