/*
 * Prepares the display before Qt starts, then shows one form until the event loop ends.
 */
#include "pictureswap/Unit1.h"

#include "platform/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!platform::prepareDisplay("pictureswap"))
        return 1;
    QApplication application(argc, argv);
    pictureswap::TForm1 Form1;
    Form1.show();
    return application.exec();
}
