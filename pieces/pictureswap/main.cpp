#include "pictureswap/SwapWindow.h"

#include "desktop/Display.h"
#include "desktop/PlainMessage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("pictureswap"))
        return 1;
    QApplication application(argc, argv);
    // Where the toolkit cannot paint, the piece would show nothing: it says why instead.
    if (desktop::ReportUnpaintedDisplay("pictureswap"))
        return 1;
    pictureswap::SwapWindow Form1;
    Form1.show();
    return application.exec();
}
