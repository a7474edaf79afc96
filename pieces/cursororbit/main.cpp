#include "cursororbit/OrbitWindow.h"

#include "desktop/Display.h"
#include "desktop/PlainMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("cursororbit"))
        return 1;
    QApplication application(argc, argv);
    // The application's title is its X class, not a suffix of the window's title.
    QApplication::setApplicationName(QStringLiteral("Zwirrel"));
    // Where the toolkit cannot paint, the piece would show nothing: it says why instead.
    if (desktop::ReportUnpaintedDisplay("cursororbit"))
        return 1;
    cursororbit::OrbitWindow Form1;
    Form1.show();
    return application.exec();
}
