/*
 * Sets up a small black stay-on-top window above the screen's centre, with a child widget filling
 * it. Its two timers start only once the layout is final. Key presses are reduced to one
 * character, and character 27 closes the window by way of closeEvent.
 */
#include "roundgrid/OscilloForm.h"

#include "platform/Arithmetic.h"
#include "platform/Random.h"
#include "platform/Screen.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace roundgrid {

TOscillo* Oscillo = nullptr;

QRect scopeGeometry(QSize screen)
{
    const int s = platform::Div(screen.height(), 7);
    // On a 1280 x 1024 screen s is 146, so x = 640 - 73 = 567 and y = 512 - 292 = 220: the lower
    // edge lies s above the middle.
    return { platform::Div(screen.width(), 2) - platform::Div(s, 2), platform::Div(screen.height(), 2) - 2 * s, s, s };
}

TOscillo::TOscillo(QWidget* owner)
    : QWidget(owner)
    , PaintFrame(new QWidget(this))
    , TimerRender(new QTimer(this))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Oscillo"));
    setWindowTitle(QStringLiteral("Oscillo"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setGeometry(704, 588, 444, 345);

    // The paint box has no paint handler of its own: only the render timer draws on it.
    PaintFrame->setPalette(colours);
    PaintFrame->setAutoFillBackground(true);
    PaintFrame->setCursor(Qt::PointingHandCursor);

    TimerRender->setInterval(10);
    connect(TimerRender, &QTimer::timeout, this, &TOscillo::TimerRenderTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TOscillo::Timer1Timer);

    FormCreate();
    // Must follow FormCreate, which replaces the 444 x 345 size set above; taken earlier, rect()
    // would give the old size.
    PaintFrame->setGeometry(rect());
    TimerRender->start();
    Timer1->start();
}

void TOscillo::FormCreate()
{
    platform::Randomize();
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(scopeGeometry({ screen.Width, screen.Height }));
}

void TOscillo::changeEvent(QEvent* event)
{
    // The event also comes when the window loses the activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

void TOscillo::FormActivate()
{
}

void TOscillo::TimerRenderTimer()
{
}

void TOscillo::Timer1Timer()
{
    // A new interval restarts the running timer, so after the first 1000 ms each wait is drawn
    // afresh.
    Timer1->setInterval(platform::Random(20000));
}

void TOscillo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
    else if (!event->text().isEmpty())
        FormKeyPress(event->text().at(0).toLatin1());
}

void TOscillo::FormKeyPress(char Key)
{
    if (Key == 27)
        close();
}

void TOscillo::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TOscillo::FormClose()
{
}

}
