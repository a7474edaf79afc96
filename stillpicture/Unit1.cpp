/*
 * Fills the screen with a frameless dark window and centres a bundled picture on it. FormCreate
 * runs last in the constructor because it centres by Image1's size, which needs the picture set.
 * The mouse, picture and key handlers all lead to close().
 */
#include "stillpicture/Unit1.h"

#include "platform/Arithmetic.h"
#include "platform/Colour.h"
#include "platform/Screen.h"

#include <QKeyEvent>

namespace stillpicture {

QPoint pictureOrigin(QSize screen, QSize picture)
{
    // The offset goes negative for a picture larger than the screen: 800 - 1000 gives -100,
    // cutting both sides evenly.
    return { platform::Div(screen.width() - picture.width(), 2),
        platform::Div(screen.height() - picture.height(), 2) };
}

TForm1::TForm1()
    : Image1(new platform::Image(this))
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Form1"));
    setCursor(Qt::CrossCursor);

    Image1->AutoSize = true;
    Image1->setCursor(Qt::CrossCursor);
    Image1->setPicture(QImage(QStringLiteral(":/stillpicture/Image1.bmp")));
    connect(Image1, &platform::Image::clicked, this, &TForm1::Image1Click);

    FormCreate();
}

void TForm1::FormCreate()
{
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(0, 0, screen.Width, screen.Height);
    QPalette colours = palette();
    // 1118481 is 0x111111: its three colour bytes are equal, so their order does not matter.
    colours.setColor(QPalette::Window, platform::fromTColor(1118481));
    setPalette(colours);
    setAutoFillBackground(true);
    Image1->move(pictureOrigin({ screen.Width, screen.Height }, Image1->size()));
}

void TForm1::FormClick()
{
    close();
}

void TForm1::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

void TForm1::Image1Click()
{
    close();
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormClick();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

}
