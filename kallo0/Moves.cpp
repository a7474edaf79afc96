/*
 * Works out where an arrow sends a window, without moving it: one of 256 x 81 goes 129 pixels
 * across or 83 up or down.
 */
#include "kallo0/Moves.h"

#include "platform/Arithmetic.h"

namespace kallo0 {

QPoint arrowMove(Arrow arrow, QPoint position, QSize size)
{
    switch (arrow) {
    case Arrow::Left:
        return { position.x() - platform::Div(size.width(), 2) - 1, position.y() };
    case Arrow::Right:
        return { position.x() + platform::Div(size.width(), 2) + 1, position.y() };
    case Arrow::Top:
        return { position.x(), position.y() - size.height() - 2 };
    case Arrow::Bottom:
        return { position.x(), position.y() + size.height() + 2 };
    }
    return position;
}

}
