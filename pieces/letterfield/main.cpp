#include "letterfield/Dialogs.h"
#include "letterfield/LetterWindow.h"
#include "letterfield/SplashWindow.h"
#include "letterfield/DisplayCheck.h"

#include "desktop/Display.h"
#include "desktop/PlainMessage.h"
#include "desktop/TerminationSignals.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("letterfield"))
        return 1;
    QApplication application(argc, argv);
    // The application's title, which titles the plain message boxes; window titles stay as set.
    QApplication::setApplicationName(QStringLiteral("letterfield"));
    // A second run would take the first one's 800x600 for the desktop to give back.
    if (!letterfield::ClaimDisplay()) {
        letterfield::ShowRefusal(QStringLiteral("letterfield est déjà en cours sur cet affichage."));
        return 0;
    }
    // Asked to end from outside, the piece gives the desktop back as Escape would.
    desktop::OnTerminationSignals(letterfield::RestoreAndQuit);

    auto Splash = std::make_unique<letterfield::SplashWindow>();
    // Where the toolkit cannot paint, the display check's warning is all there is to see.
    if (desktop::ToolkitPaintsOnDisplay()) {
        Splash->show();
        Splash->repaint();
        QApplication::processEvents();
    }

    std::unique_ptr<letterfield::DisplayCheck> Test;
    try {
        Test = std::make_unique<letterfield::DisplayCheck>();
    } catch (...) {
        Splash.reset();
        throw;
    }
    Splash.reset();
    // Asked to end under a start-up box: the desktop is already back.
    if (letterfield::QuitRequested)
        return 0;

    // The animation window, when there is one, is the main window: closing it ends the program,
    // while the test window stays behind it as a backdrop.
    if (letterfield::LetterWindow* Fenetre = Test->Fenetre()) {
        Test->setAttribute(Qt::WA_QuitOnClose, false);
        Fenetre->show();
        Fenetre->raise();
        Fenetre->activateWindow();
    }
    return application.exec();
}
