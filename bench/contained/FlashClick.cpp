// A stand-in piece for bench/contained/sync.sh: a window that flashes white and clicks every
// two seconds, shown full screen on the display it is given.
#include "FlashClickWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    FlashClickWindow window;
    window.showFullScreen();
    return application.exec();
}
