/*
 * Covers the screen with a picture and drives the mouse cursor round a circle. FormCreate sets the
 * centre, radius and starting angle; after that each TimerCursor tick places the cursor and moves
 * the angle by one degree. Timer1 fires once to reveal the large picture, which stays hidden until
 * then.
 */
#include "cursororbit/OrbitWindow.h"

#include "platform/Arithmetic.h"
#include "platform/Random.h"
#include "platform/toolkit/Screen.h"

#include <QKeyEvent>
#include <cmath>

namespace cursororbit {

namespace {
constexpr long double TwoPi = 6.283185307179586476925286766559005768L;
}

QPoint textOrigin(QSize screen, QSize picture)
{
    // On a screen 768 high, a picture 100 high gets its top at 768 - 150 = 618, which leaves 50
    // pixels below it.
    return { platform::Div(screen.width() - picture.width(), 2),
        platform::Round(screen.height() - picture.height() * 1.5) };
}

QPoint orbitPoint(int angle, int radius, QPoint centre)
{
    // Angle 0 lies to the right of the centre, and 90 lies straight below it.
    const long double theta = angle * TwoPi / 360;
    return { platform::Round(static_cast<double>(std::cos(theta) * radius + centre.x())),
        platform::Round(static_cast<double>(std::sin(theta) * radius + centre.y())) };
}

int wrappedAngle(int angle)
{
    // The angle moves by one degree at a time, so the first value out of range is exactly 360 or
    // -360 and the reset to 0 causes no jump.
    if (angle > 359 || angle < -359)
        return 0;
    return angle;
}

OrbitWindow::OrbitWindow()
    : ImageGraphique(new platform::Image(this))
    , ImageTexte(new platform::Image(this))
    , TimerCursor(new QTimer(this))
    , Timer1(new QTimer(this))
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Form1"));
    setCursor(Qt::CrossCursor);

    // A JPEG has no transparent colour, so the large picture is drawn opaque.
    ImageGraphique->Stretch = true;
    ImageGraphique->Center = true;
    ImageGraphique->setPicture(QImage(QStringLiteral(":/cursororbit/ImageGraphique.jpg")));
    ImageGraphique->hide();
    connect(ImageGraphique, &platform::Image::clicked, this, &OrbitWindow::ImageGraphiqueClick);

    ImageTexte->AutoSize = true;
    ImageTexte->Stretch = true;
    ImageTexte->Center = true;
    ImageTexte->Transparent = true;
    ImageTexte->setPicture(QImage(QStringLiteral(":/cursororbit/ImageTexte.bmp")));

    TimerCursor->setTimerType(Qt::PreciseTimer);
    TimerCursor->setInterval(15);
    connect(TimerCursor, &QTimer::timeout, this, &OrbitWindow::TimerCursorTimer);
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &OrbitWindow::Timer1Timer);

    // FormCreate comes after the pictures are loaded, since it needs ImageTexte's size, and before
    // the timers start, since their ticks use the orbit's values.
    FormCreate();
    TimerCursor->start();
    Timer1->start();
}

void OrbitWindow::FormCreate()
{
    const platform::ScreenInfo screen = platform::Screen();
    ImageTexte->move(textOrigin({ screen.Width, screen.Height }, ImageTexte->size()));
    setGeometry(0, 0, screen.Width, screen.Height);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    platform::Randomize();
    Angle = platform::Random(360);
    Backwards = true;
    CentreX = platform::Div(screen.Width, 2);
    CentreY = platform::Div(screen.Height, 2);
    // A screen 1024 wide gives a radius of 128 pixels.
    Radius = platform::Div(screen.Width, 8);
}

void OrbitWindow::TimerCursorTimer()
{
    const QPoint point = orbitPoint(Angle, Radius, { CentreX, CentreY });
    platform::SetCursorPos(point.x(), point.y());
    Angle += Backwards ? -1 : 1;
    // The direction turns round when the draw is 0. The step above has already been taken, so a
    // reversal shows from the next tick.
    if (platform::Random(100) == 0)
        Backwards = !Backwards;
    Angle = wrappedAngle(Angle);
}

void OrbitWindow::Timer1Timer()
{
    // The loop ends on show, so the picture stays visible, and stopping the timer below makes this
    // a one-time flicker.
    for (int flicker = 0; flicker < 3; ++flicker) {
        ImageGraphique->hide();
        ImageGraphique->show();
    }
    Timer1->stop();
}

void OrbitWindow::ImageGraphiqueClick()
{
    close();
}

void OrbitWindow::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
}

void OrbitWindow::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void OrbitWindow::resizeEvent(QResizeEvent*)
{
    // The large picture follows the window's size, whatever size the window system finally gives
    // it.
    ImageGraphique->setGeometry(rect());
}

}
