#include "kallo0/ToneWindow.h"
#include "soundwindows/Backdrop.h"

#include "desktop/Display.h"
#include "desktop/PlainMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("Kallo0"))
        return 1;
    QApplication application(argc, argv);
    // The application title: the X window class, not a suffix of every title (the error box is
    // titled exactly).
    QApplication::setApplicationName(QStringLiteral("Pelmorn"));
    // Where the toolkit cannot paint, the piece would show nothing: it says why instead.
    if (desktop::ReportUnpaintedDisplay("Kallo0"))
        return 1;
    kallo0::ToneWindow Form1;
    soundwindows::Backdrop Form2;
    Form2.showMaximized();
    Form1.show();
    Form1.raise();
    Form1.activateWindow();
    return application.exec();
}
