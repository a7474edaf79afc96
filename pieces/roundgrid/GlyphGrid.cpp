/*
 * Works out the colours of the falling trails, the circle and the cursor's path, without drawing
 * anything. The cell size has to be set before an area is fitted, since the fit divides by it.
 * Each advance then moves the bright rows and derives every colour afresh from the distance to
 * them, so no fading builds up between frames.
 */
#include "roundgrid/GlyphGrid.h"

#include "platform/Arithmetic.h"

#include <algorithm>
#include <cmath>

namespace roundgrid {

namespace {

constexpr long double TwoPi = 6.283185307179586476925286766559005768L;

}

BgrColour FadeColor(BgrColour base, int distance, int rowCount)
{
    if (distance == 0)
        return PureBlue;
    // In 20 rows with the bright cell in row 2, row 5 is at -3, which becomes 17: blue falls by 51
    // to 204.
    if (distance < 0)
        distance += rowCount;
    const int fall = 3 * distance;
    const auto faded = [fall](BgrColour component) { return static_cast<BgrColour>(std::max(static_cast<int>(component) - fall, 0)); };
    const BgrColour blue = faded((base >> 16) & 0xFF);
    const BgrColour green = faded((base >> 8) & 0xFF);
    const BgrColour red = faded(base & 0xFF);
    return (blue << 16) | (green << 8) | red;
}

void GlyphGrid::setCharSize(QSize size)
{
    CharWidth = size.width();
    CharHeight = size.height();
}

void GlyphGrid::fit(QSize area)
{
    RowCount = CharHeight > 0 ? platform::Div(area.height(), CharHeight) : 0;
    ColCount = CharWidth > 0 ? platform::Div(area.width(), CharWidth) : 0;
    Grid.assign(static_cast<std::size_t>(ColCount), CellColumn(static_cast<std::size_t>(RowCount), CharCell { 'W', 0 }));
    // Sized along with Grid, because advance uses one index for both.
    BrightChars.assign(static_cast<std::size_t>(ColCount), 0);
}

void GlyphGrid::setBrightRow(int column, int row)
{
    BrightChars[static_cast<std::size_t>(column)] = row;
}

void GlyphGrid::advance()
{
    if (RowCount <= 0)
        return;
    for (std::size_t i = 0; i < Grid.size(); ++i) {
        BrightChars[i] = (BrightChars[i] + 1) % RowCount;
        CellColumn& column = Grid[i];
        // Rows above the bright cell get positive distances, so the trail lies behind its fall.
        for (int j = 0; j < RowCount; ++j)
            column[static_cast<std::size_t>(j)].Color = FadeColor(PureBlue, BrightChars[i] - j, RowCount);
    }
}

RoundLayout roundLayout(QSize screen)
{
    RoundLayout layout;
    layout.CentreX = platform::Div(screen.width(), 2);
    layout.CentreY = platform::Div(screen.height(), 2);
    layout.Radius = platform::Div(screen.height(), 7);
    const int left = layout.CentreX - layout.Radius;
    const int top = layout.CentreY - layout.Radius;
    // For 1920x1080 the radius is 154 and the box runs from 806 to 1116, 310 pixels wide.
    const int right = layout.CentreX + layout.Radius + 2; // exclusive
    const int bottom = layout.CentreY + layout.Radius + 2;
    layout.RegionBox = QRect(left, top, right - left, bottom - top);
    return layout;
}

QPoint cursorPoint(int direction, int angle, int radius, QPoint centre)
{
    // As y grows downwards, -90 is the top of the circle with direction 1 and the bottom with
    // direction -1.
    const long double theta = direction * TwoPi * angle / 360;
    return { platform::Round(static_cast<double>(std::cos(theta) * radius + centre.x())),
        platform::Round(static_cast<double>(std::sin(theta) * radius + centre.y())) };
}

int nextAngle(int angle)
{
    ++angle;
    return angle > 359 ? 0 : angle;
}

}
