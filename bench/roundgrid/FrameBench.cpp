// Times one frame of the round glyph window (advance, draw into the buffer, present to the
// window) at the two glyph sizes, drawn from sprites and, in the same run, with plain drawText.
// Run it on a desktop of the size to measure, e.g. tests/xsession --size 1920x1080 -- roundgrid_bench

#include "roundgrid/GlyphGridWindow.h"

#include "desktop/Display.h"
#include "platform/toolkit/Screen.h"

#include "bench/support/StepTiming.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("roundgrid_bench"))
        return 1;
    QApplication application(argc, argv);
    const platform::ScreenInfo screen = platform::Screen();

    roundgrid::GlyphGridWindow window;
    window.show();
    QElapsedTimer waiting;
    waiting.start();
    while (window.size() != QSize(screen.Width, screen.Height) && waiting.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();

    std::printf("roundgrid: one frame (advance + draw + present) on a %dx%d window, %d dpi\n",
        window.width(), window.height(), screen.PixelsPerInchY);
    std::printf("A frame as the window draws it: the cells its circle shows, from sprites, and the copy of the\n"
                "circle's box. For comparison every cell of the buffer, from sprites and with drawText, and the\n"
                "copy of the whole window. Times in ms, median / best.\n");
    std::printf("%7s %17s %17s %19s %9s\n", "size", "frame as drawn", "every cell", "every cell with", "drawText /");
    std::printf("%7s %17s %17s %19s %9s\n", "", "", "from sprites", "drawText", "sprites");
    const struct {
        int points;
        double target;
    } sizes[] = { { 64, 5.0 }, { 16, 1.5 } };
    bool met = true;
    for (const auto& size : sizes) {
        window.setGlyphPoints(size.points);
        using roundgrid::GlyphDrawing;
        const StepTiming shown = timeSteps(3, 300, [&] { window.drawFrame(GlyphDrawing::Shown); });
        const StepTiming every = timeSteps(3, 100, [&] { window.drawFrame(GlyphDrawing::EverySprite); });
        const StepTiming text = timeSteps(3, size.points > 16 ? 10 : 50, [&] { window.drawFrame(GlyphDrawing::EveryText); });
        std::printf("%4d pt %7.2f / %6.2f %7.2f / %6.2f %8.2f / %7.2f %8.1fx\n", size.points, shown.median, shown.best,
            every.median, every.best, text.median, text.best, text.median / every.median);
        std::printf("        target for the frame <= %.1f ms: %s\n", size.target, shown.median <= size.target ? "met" : "MISSED");
        met = met && shown.median <= size.target;
    }
    return met ? 0 : 2;
}
