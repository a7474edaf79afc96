#include "pictureswap/SwapWindow.h"

#include "platform/Display.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (!platform::prepareDisplay("pictureswap"))
        return 1;
    QApplication application(argc, argv);
    pictureswap::SwapWindow Form1;
    Form1.show();
    return application.exec();
}
