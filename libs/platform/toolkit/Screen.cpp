/*
 * Reads the size, depth and logical dots per inch of Qt's primary screen, and places the mouse
 * cursor on that screen.
 */
#include "platform/toolkit/Screen.h"

#include "platform/Arithmetic.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

ScreenInfo Screen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, every field stays 0.
    if (!screen)
        return {};
    const QRect geometry = screen->geometry();
    return {
        geometry.width(),
        geometry.height(),
        screen->depth(),
        Round(screen->logicalDotsPerInchX()),
        Round(screen->logicalDotsPerInchY()),
    };
}

void SetCursorPos(int x, int y)
{
    QCursor::setPos(QGuiApplication::primaryScreen(), x, y);
}

}
