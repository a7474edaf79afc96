#include "roundgrid/GlyphGridWindow.h"
#include "roundgrid/ScopeWindow.h"
#include "roundgrid/SplashWindow.h"

#include "desktop/Display.h"
#include "desktop/PlainMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("roundgrid"))
        return 1;
    QApplication application(argc, argv);
    // The application's title is its X class, set before the first window takes it; window and
    // box titles stay exactly as given.
    QApplication::setApplicationName(QStringLiteral("Quimbo"));
    // Where the toolkit cannot paint, the piece would show nothing: it says why instead.
    if (desktop::ReportUnpaintedDisplay("roundgrid"))
        return 1;
    // The program ends when the round window closes, whatever other windows are still open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The backdrop first, painted at once, before the slower windows are made.
    roundgrid::SplashWindow Splash;
    Splash.show();
    Splash.repaint();

    roundgrid::GlyphGridWindow mainForm;
    Splash.setMainForm(mainForm);
    QObject::connect(&mainForm, &roundgrid::GlyphGridWindow::closed, [] { QCoreApplication::exit(0); });

    roundgrid::ScopeWindow oscillo;
    Splash.setOscillo(oscillo);
    // Shown at once and activated, which opens and starts its streams.
    oscillo.show();
    oscillo.activateWindow();

    // The message loop shows the round window last, and so it is the active one: one Escape
    // ends the program. It takes the keyboard once the scope window's first activation has
    // started the sound.
    mainForm.show();
    QObject::connect(&oscillo, &roundgrid::ScopeWindow::StreamsStarted, &mainForm, [&mainForm] { mainForm.activateWindow(); },
        Qt::SingleShotConnection);
    return application.exec();
}
