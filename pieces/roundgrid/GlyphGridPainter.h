#pragma once

// How the round window's grid is drawn: every cell's glyph centred on its grid point, into a
// picture the size of the window that is then copied to it.

#include "roundgrid/GlyphGrid.h"
#include "roundgrid/GlyphSprites.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace roundgrid {

// Glyph sizes in points: screens wider than 1280 pixels get 16 and 64 as they are, narrower ones
// have them scaled by width / 1280.
int initialGlyphPoints(int screenWidth);
int jumpGlyphPoints(int screenWidth, int k); // k = Random(3): 0 and 2 large, 1 small

// A font's character height in pixels for a size in points, rounded as the old toolkit did
// (halves away from zero).
int pointsToPixels(int points, int pixelsPerInch);

// Top-left of the text cell that centres a glyph of the given extent on the grid point
// ((column + 1) * cell width, (row + 1) * cell height).
QPoint glyphOrigin(int column, int row, QSize cell, QSize glyph);

// Draws every cell, down each column and then column by column to the right, into an RGB32
// picture: the plain way with drawText, and the fast way from sprites. Both give the same pixels.
// The fast way can be limited to what a window shows: then only the cells whose glyphs reach into
// `visible` are drawn, clipped to it, and the pixels inside it are still exactly those of drawing
// every cell.
void drawGridText(QImage& buffer, const CellGrid& grid, const QFont& font, QSize cell);
void drawGridSprites(QImage& buffer, const CellGrid& grid, const QFont& font, GlyphSprites& sprites, QSize cell,
    QRect visible = {});

// How a frame is drawn: as the window draws it (the cells its circle shows, from sprites), or,
// for the benchmark, every cell from sprites, or every cell with drawText.
enum class GlyphDrawing { Shown, EverySprite, EveryText };

class GlyphGridPainter {
public:
    explicit GlyphGridPainter(int pixelsPerInch);

    // The glyphs' size from now on, in points at the screen's resolution.
    void setGlyphPoints(int points);
    // The text cell of a "W" in the glyphs' font.
    QSize charSize() const;

    // The buffer takes the window's size, and is cleared either way.
    void resize(QSize size);
    void clear();

    // Draws the grid over what the buffer holds and returns the part of it that changed: with
    // GlyphDrawing::Shown the cells that reach into `shown`, clipped to it and to the buffer;
    // otherwise every cell, over the whole buffer.
    QRect draw(const GlyphGrid& grid, QRect shown, GlyphDrawing drawing);

    // Copies the buffer onto an area of the window, black where the buffer does not reach.
    void present(QPainter& painter, QRect area) const;

private:
    int PixelsPerInch { 96 };
    QFont BufferFont;
    QImage Buffer; // the whole client area, RGB32
    GlyphSprites Sprites;
};

}
