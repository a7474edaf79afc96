/*
 * Builds and arranges the parts that sound windows share: four arrow pictures on a panel, a close
 * button, a silver background and a fixed size. placeSoundWindow reads the sizes of the panel and
 * the close button to position them, so both must be made first. arrowMove only computes a
 * position; moving anything there is left to its caller.
 */
#include "soundwindows/ArrowPad.h"

#include "platform/Arithmetic.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Screen.h"
#include "soundwindows/PaintBox.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QWidget>

namespace soundwindows {

// Sideways steps are half the width plus 1, vertical ones the full height plus 2. From (100, 100)
// with a size of 256 by 81, Left gives (-29, 100) and Bottom gives (100, 183).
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

platform::Image* makeImageButton(QWidget* parent, const QString& picture)
{
    auto* image = new platform::Image(parent);
    image->setCursor(Qt::PointingHandCursor);
    image->AutoSize = true;
    image->Transparent = true;
    image->setPicture(QImage(picture));
    image->refresh();
    return image;
}

platform::Image* makeCloseButton(QWidget* parent)
{
    return makeImageButton(parent, QStringLiteral(":/soundwindows/ImageButtonClose.bmp"));
}

ArrowPad makeArrowPad(QWidget* parent)
{
    ArrowPad pad;
    pad.PanelJoystick = new QWidget(parent);
    pad.PanelJoystick->resize(69, 69);
    pad.ImageButtonLeft = makeImageButton(pad.PanelJoystick, QStringLiteral(":/soundwindows/ImageButtonLeft.bmp"));
    pad.ImageButtonRight = makeImageButton(pad.PanelJoystick, QStringLiteral(":/soundwindows/ImageButtonRight.bmp"));
    pad.ImageButtonTop = makeImageButton(pad.PanelJoystick, QStringLiteral(":/soundwindows/ImageButtonTop.bmp"));
    pad.ImageButtonBottom = makeImageButton(pad.PanelJoystick, QStringLiteral(":/soundwindows/ImageButtonBottom.bmp"));
    // The offsets 0, 22 and 44 lay the arrows out as a cross around the cell at (22, 22).
    pad.ImageButtonLeft->move(0, 22);
    pad.ImageButtonRight->move(44, 22);
    pad.ImageButtonTop->move(22, 0);
    pad.ImageButtonBottom->move(22, 44);
    return pad;
}

void dressSoundWindow(QWidget* window)
{
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colourOf(clSilver));
    window->setPalette(palette);
    window->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

void placeSoundWindow(QWidget* window, QWidget* panelJoystick, QWidget* imageButtonClose)
{
    const platform::ScreenInfo screen = platform::Screen();
    window->setFixedSize(256, 81);
    window->move(platform::Div(screen.Width - 256, 2), platform::Div(screen.Height - 81, 2));
    // A panel 69 high gets (81 - 69) / 2 = 6, used both from the left and from the top.
    const int padPlace = platform::Div(81 - panelJoystick->height(), 2);
    panelJoystick->move(padPlace, padPlace);
    imageButtonClose->move(window->width() - imageButtonClose->width(), 0);
}

}
