/*
 * Sets up a frameless, maximised window filled with black; showing it is left to the caller.
 */
#include "letterfield/SplashWindow.h"

namespace letterfield {

SplashWindow::SplashWindow()
{
    setWindowTitle(QStringLiteral("Splash"));
    FormCreate();
}

void SplashWindow::FormCreate()
{
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setWindowState(Qt::WindowMaximized);
}

}
