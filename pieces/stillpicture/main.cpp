/*
 * Prepares the display before creating QApplication, returns 1 if that fails, then runs the
 * picture window's event loop.
 */
#include "stillpicture/PictureWindow.h"

#include "desktop/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("stillpicture"))
        return 1;
    QApplication application(argc, argv);
    stillpicture::PictureWindow Form1;
    Form1.show();
    return application.exec();
}
