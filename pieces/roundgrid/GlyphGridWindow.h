#pragma once

// The round glyph window: a maximised window cut to a circle at the screen centre, showing a grid
// of "W" with falling blue trails drawn in idle time; the mouse cursor runs round the circle's
// edge. Closing it ends the program.

#include "platform/toolkit/Screen.h"
#include "roundgrid/GlyphGrid.h"
#include "roundgrid/GlyphGridPainter.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace roundgrid {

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
    void DrawGrid(QWidget* Target, GlyphDrawing drawing = GlyphDrawing::Shown);

    QTimer* Timer1 { nullptr };
    QTimer* TimerCursor { nullptr };
    QTimer* Timer2 { nullptr };
    QTimer* IdleTimer { nullptr }; // stands in for the application's idle event

    RoundLayout Circle;
    int Angle { -90 };
    int Direction { 1 };
    int FrameTime { 0 };

    GlyphGrid Grid;
    GlyphGridPainter GridPainter;
};

}
