#include "kallo1/ScopeWindow.h"

#include "soundwindows/Backdrop.h"
#include "desktop/Display.h"
#include "desktop/PlainMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("Kallo1"))
        return 1;
    QApplication application(argc, argv);
    // Where the toolkit cannot paint, the piece would show nothing: it says why instead.
    if (desktop::ReportUnpaintedDisplay("Kallo1"))
        return 1;
    kallo1::ScopeWindow Form1;
    soundwindows::Backdrop Form2;
    Form2.showMaximized();
    Form1.show();
    Form1.raise();
    Form1.activateWindow();
    return application.exec();
}
