#pragma once

// What the round window shows, apart from how it is drawn: the grid of "W" whose columns each run
// a bright blue cell downwards with a fading trail, and the circle the window is cut to, round
// whose edge the mouse cursor runs.

#include "platform/toolkit/Colour.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace roundgrid {

using platform::BgrColour;
constexpr BgrColour PureBlue = 0xFF0000;

struct CharCell {
    char Glyph = 'W';
    BgrColour Color = 0;
};
using CellColumn = std::vector<CharCell>; // row 0 is the top row
using CellGrid = std::vector<CellColumn>; // indexed [column][row]
using BrightRows = std::vector<std::int32_t>;

// The colour of a cell `distance` rows above its column's bright cell (negative distances wrap
// round the column of rowCount rows): each component falls by 3 per row, floored at 0; the bright
// cell itself is pure blue whatever the base.
BgrColour FadeColor(BgrColour base, int distance, int rowCount);

class GlyphGrid {
public:
    // The size of every cell, in pixels.
    void setCharSize(QSize size);
    QSize charSize() const { return { CharWidth, CharHeight }; }

    // Fills an area with as many whole cells as fit across and down, every one a black "W", each
    // column's bright cell in row 0. Cells of no width or no height fit none.
    void fit(QSize area);
    int columnCount() const { return ColCount; }
    int rowCount() const { return RowCount; }

    void setBrightRow(int column, int row);
    const BrightRows& brightRows() const { return BrightChars; }

    // Moves every column's bright cell one row down, wrapping to row 0, and recolours the column.
    // A grid of no rows has nothing to move.
    void advance();

    const CellGrid& cells() const { return Grid; }

private:
    int CharWidth { 0 };
    int CharHeight { 0 };
    int RowCount { 0 };
    int ColCount { 0 };
    CellGrid Grid;
    BrightRows BrightChars;
};

// Where the round window sits on a screen: the circle about the screen centre with a radius of a
// seventh of the screen height, and the elliptic region's box, whose right and bottom edges are
// exclusive and lie two pixels beyond centre + radius.
struct RoundLayout {
    int CentreX = 0;
    int CentreY = 0;
    int Radius = 0;
    QRect RegionBox;
};
RoundLayout roundLayout(QSize screen);

// The cursor's place at a whole-degree angle; the direction multiplies the angle.
QPoint cursorPoint(int direction, int angle, int radius, QPoint centre);
int nextAngle(int angle); // one degree on, 360 becomes 0

}
