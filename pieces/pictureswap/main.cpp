#include "pictureswap/SwapWindow.h"

#include "desktop/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!desktop::prepareDisplay("pictureswap"))
        return 1;
    QApplication application(argc, argv);
    pictureswap::SwapWindow Form1;
    Form1.show();
    return application.exec();
}
