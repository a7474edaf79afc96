/*
 * Builds a frameless window that fills itself with black through its palette and is maximised when
 * first shown.
 */
#include "letterfield/SplashForm.h"

namespace letterfield {

TSplash::TSplash()
{
    setWindowTitle(QStringLiteral("Splash"));
    FormCreate();
}

void TSplash::FormCreate()
{
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setWindowState(Qt::WindowMaximized);
}

}
