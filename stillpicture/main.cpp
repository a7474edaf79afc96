/*
 * Prepares the display first and returns 1 if that fails; otherwise runs until the event loop
 * ends.
 */
#include "stillpicture/Unit1.h"

#include "platform/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!platform::prepareDisplay("stillpicture"))
        return 1;
    QApplication application(argc, argv);
    stillpicture::TForm1 Form1;
    Form1.show();
    return application.exec();
}
