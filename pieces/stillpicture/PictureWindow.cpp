/*
 * Shows one bundled picture centred on a frameless, near-black window the size of the screen. The
 * constructor sets the picture before FormCreate places it, since the placing reads the picture
 * control's size. A left click on the window, a click on the picture and Escape all end in
 * close(), and by Qt's default closing the last window ends the event loop.
 */
#include "stillpicture/PictureWindow.h"

#include "platform/Arithmetic.h"
#include "platform/toolkit/Colour.h"
#include "platform/toolkit/Screen.h"

#include <QKeyEvent>

namespace stillpicture {

QPoint pictureOrigin(QSize screen, QSize picture)
{
    // A screen 1281 wide and a picture 800 wide give 481 div 2 = 240.
    return { platform::Div(screen.width() - picture.width(), 2),
        platform::Div(screen.height() - picture.height(), 2) };
}

PictureWindow::PictureWindow()
    : Image1(new platform::Image(this))
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Form1"));
    setCursor(Qt::CrossCursor);

    Image1->AutoSize = true;
    Image1->setCursor(Qt::CrossCursor);
    Image1->setPicture(QImage(QStringLiteral(":/stillpicture/Image1.bmp")));
    connect(Image1, &platform::Image::clicked, this, &PictureWindow::Image1Click);

    FormCreate();
}

void PictureWindow::FormCreate()
{
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(0, 0, screen.Width, screen.Height);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, platform::fromBgrColour(1118481));
    setPalette(colours);
    setAutoFillBackground(true);
    Image1->move(pictureOrigin({ screen.Width, screen.Height }, Image1->size()));
}

void PictureWindow::FormClick()
{
    close();
}

void PictureWindow::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

void PictureWindow::Image1Click()
{
    close();
}

void PictureWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormClick();
}

void PictureWindow::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

}
