/*
 * Shows one of two stored pictures in the middle of a white window and exchanges them on a click.
 * The click hides the shown picture, puts the other into it and starts a one-second timer, whose
 * tick brings it back. The two hidden images only hold the pictures to copy from.
 */
#include "pictureswap/SwapWindow.h"

#include "platform/Arithmetic.h"
#include "platform/toolkit/Screen.h"

#include <QKeyEvent>

namespace pictureswap {

QPoint pictureOrigin(QSize screen)
{
    // A 1920x1080 screen gives (610, 190); a side shorter than 700 gives a negative origin, 600
    // giving -50.
    return { platform::Div(screen.width() - ShownSize.width(), 2),
        platform::Div(screen.height() - ShownSize.height(), 2) };
}

SwapWindow::SwapWindow()
    : Image(new platform::Image(this))
    , Image1(new platform::Image(this))
    , Image2(new platform::Image(this))
    , Timer1(new QTimer(this))
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Form1"));
    setCursor(Qt::CrossCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    Image->Stretch = true;
    connect(Image, &platform::Image::clicked, this, &SwapWindow::ImageClick);
    Image1->setPicture(QImage(QStringLiteral(":/pictureswap/Image1.bmp")));
    Image1->hide();
    Image2->setPicture(QImage(QStringLiteral(":/pictureswap/Image2.bmp")));
    Image2->hide();

    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &SwapWindow::Timer1Timer);

    // Comes last: it copies the picture of Image1, which has to be loaded by then.
    FormCreate();
}

void SwapWindow::FormCreate()
{
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(0, 0, screen.Width, screen.Height);
    Image->Tag = 1;
    Image->setGeometry(QRect(pictureOrigin({ screen.Width, screen.Height }), ShownSize));
    Image->setPicture(Image1->picture());
}

void SwapWindow::ImageClick()
{
    Image->hide();
    // Tag tells which picture is in place, 1 or 2.
    if (Image->Tag == 1) {
        Image->setPicture(Image2->picture());
        Image->Tag = 2;
    } else {
        Image->setPicture(Image1->picture());
        Image->Tag = 1;
    }
    Timer1->start();
}

void SwapWindow::Timer1Timer()
{
    Image->show();
    // The timer repeats, so it is stopped after its first tick.
    Timer1->stop();
}

void SwapWindow::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

void SwapWindow::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

}
