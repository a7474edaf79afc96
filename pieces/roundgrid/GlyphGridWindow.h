#pragma once

// The round glyph window: a maximised window cut to a circle at the screen centre, showing a grid
// of "W" with falling blue trails drawn in idle time; the mouse cursor runs round the circle's
// edge. Closing it ends the program.

#include "platform/Colour.h"
#include "platform/Screen.h"
#include "roundgrid/GlyphSprites.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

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

// Glyph sizes in points: screens wider than 1280 pixels get 16 and 64 as they are, narrower ones
// have them scaled by width / 1280.
int initialGlyphPoints(int screenWidth);
int jumpGlyphPoints(int screenWidth, int k); // k = Random(3): 0 and 2 large, 1 small

// A font's character height in pixels for a size in points, rounded as the old toolkit did
// (halves away from zero).
int pointsToPixels(int points, int pixelsPerInch);

// The colour of a cell `distance` rows above its column's bright cell (negative distances wrap
// round the column of rowCount rows): each component falls by 3 per row, floored at 0; the bright
// cell itself is pure blue whatever the base.
BgrColour FadeColor(BgrColour base, int distance, int rowCount);

// Every column of rowCount cells of "W" in black.
void resetGrid(CellGrid& grid, BrightRows& brightChars, int colCount, int rowCount);

// Moves every column's bright cell one row down, wrapping to row 0, and recolours the column.
// A grid of no rows has nothing to move.
void advanceGrid(CellGrid& grid, BrightRows& brightChars, int rowCount);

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

// How the benchmark has a frame drawn: as the window draws it (the cells its circle shows, from
// sprites), or every cell from sprites, or every cell with drawText.
enum class GlyphDrawing { Shown, EverySprite, EveryText };

// The cursor's place at a whole-degree angle; the direction multiplies the angle.
QPoint cursorPoint(int direction, int angle, int radius, QPoint centre);
int nextAngle(int angle); // one degree on, 360 becomes 0

// How long a frame that started at tick t0 and finished drawing at t1 still sleeps to last
// frameTime ms. The difference is unsigned, so a tick counter that wrapped round between the two
// still gives the true elapsed time.
std::uint32_t frameSleep(std::uint32_t t0, std::uint32_t t1, int frameTime);

class GlyphGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit GlyphGridWindow(QWidget* owner = nullptr);

    // One frame in idle time: advance, draw, present, then sleep out the frame's random length.
    void AppIdle(QObject* Sender, bool& Done);

    // For the benchmark: a glyph size in points, and one frame without the pacing sleep, drawn
    // with the sprites or with drawText.
    void setGlyphPoints(int points);
    void drawFrame(GlyphDrawing drawing = GlyphDrawing::Shown);

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GlyphGridWindow(const platform::ScreenInfo& screen, QWidget* owner);

    void FormShow();
    void FormResize();
    void FormKeyPress(char Key);
    void FormMouseDown(QPoint position);
    void Timer1Timer();
    void TimerCursorTimer();
    void Timer2Timer();

    void BuildGrid();
    void RandomizeBrightChars();
    void ClearBuffer();
    void AdvanceGrid();
    void DrawGrid(QWidget* Target, GlyphDrawing drawing = GlyphDrawing::Shown);

    QTimer* Timer1 { nullptr };
    QTimer* TimerCursor { nullptr };
    QTimer* Timer2 { nullptr };
    QTimer* IdleTimer { nullptr }; // stands in for the application's idle event

    RoundLayout Circle;
    int Angle { -90 };
    int Direction { 1 };
    int FrameTime { 0 };

    CellGrid Grid;
    BrightRows BrightChars;
    int CharWidth { 0 };
    int CharHeight { 0 };
    int RowCount { 0 };
    int ColCount { 0 };
    QImage Buffer; // the whole client area, RGB32
    QFont BufferFont;
    int PixelsPerInch { 96 };
    GlyphSprites Sprites;
};

}
