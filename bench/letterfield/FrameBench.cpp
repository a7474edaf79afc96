// Times one frame of the letter animation's main phase at 800x600: 100 sign stamps, 50 letter
// AND-blits, the sweeping line and the present to the window, and the same frame through the
// window's own frame handler. Run it on an X desktop, e.g.
//   tests/xsession -- build/bin/letterfield_bench

#include "letterfield/LetterWindow.h"

#include "desktop/Display.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"

#include "bench/support/StepTiming.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("letterfield_bench"))
        return 1;
    QApplication application(argc, argv);
    letterfield::LetterWindow fenetre(platform::ProgramFile(QStringLiteral("Alphabet.bmp")), [] {});
    fenetre.show();
    QApplication::processEvents();
    platform::RandSeed(1);
    fenetre.DXTimer1Timer(0); // the phrase

    using platform::Random;
    const StepTiming frame = timeSteps(10, 500, [&] {
        for (int i = 0; i < 50; ++i) {
            fenetre.StampSign(Random(268) + 266, Random(300) + 50);
            fenetre.StampSign(Random(268) + 266, Random(300) + 243);
        }
        for (int i = 0; i < 50; ++i)
            fenetre.StampLetter(Random(906) - 53, Random(706) - 53, Random(26) + 1);
        letterfield::SurfaceCanvas& canvas = fenetre.DXDraw->Surface().Canvas();
        const int y = Random(500) + 50;
        canvas.MoveTo(0, y);
        canvas.LineTo(800, y);
        canvas.Release();
        fenetre.DXDraw->Flip();
        fenetre.DXDraw->repaint();
    });
    const StepTiming handler = timeSteps(10, 500, [&] {
        fenetre.DXTimer1Timer(0);
        fenetre.DXDraw->repaint();
    });
    std::printf("letterfield phase-1 frame at 800x600 (100 signs, 50 letters, line, present): "
                "median %.3f ms, mean %.3f ms, worst %.3f ms\n",
        frame.median, frame.mean, frame.worst);
    std::printf("letterfield frame handler in phase 1 (letters only on burst frames), with present: "
                "median %.3f ms, mean %.3f ms, worst %.3f ms\n",
        handler.median, handler.mean, handler.worst);
    return 0;
}
