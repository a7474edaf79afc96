#include "roundgrid/GlyphGridWindow.h"

#include "platform/Arithmetic.h"
#include "platform/Random.h"
#include "platform/toolkit/Screen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <chrono>
#include <thread>
#include <tuple>

namespace roundgrid {

namespace {

// Milliseconds on a 32-bit counter that wraps round, like the system tick count.
std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Sleep(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}

std::uint32_t frameSleep(std::uint32_t t0, std::uint32_t t1, int frameTime)
{
    const std::uint32_t elapsed = t1 - t0;
    const auto wanted = static_cast<std::uint32_t>(frameTime);
    return elapsed < wanted ? wanted - elapsed : 0;
}

GlyphGridWindow::GlyphGridWindow(QWidget* owner)
    : GlyphGridWindow(platform::Screen(), owner)
{
}

GlyphGridWindow::GlyphGridWindow(const platform::ScreenInfo& screen, QWidget* owner)
    : QWidget(owner)
    , Timer1(new QTimer(this))
    , TimerCursor(new QTimer(this))
    , Timer2(new QTimer(this))
    , IdleTimer(new QTimer(this))
    , Circle(roundLayout({ screen.Width, screen.Height }))
    , GridPainter(screen.PixelsPerInchY > 0 ? screen.PixelsPerInchY : 96)
{
    // The stored layout: the caption, the stay-on-top style, the design size at the screen centre.
    setWindowTitle(QStringLiteral("roundgrid"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setGeometry(platform::Div(screen.Width - 477, 2), platform::Div(screen.Height - 348, 2), 477, 348);
    for (auto [timer, interval, handler] : { std::tuple { Timer1, 1000, &GlyphGridWindow::Timer1Timer },
             std::tuple { TimerCursor, 100, &GlyphGridWindow::TimerCursorTimer },
             std::tuple { Timer2, 5000, &GlyphGridWindow::Timer2Timer } }) {
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(interval);
        connect(timer, &QTimer::timeout, this, handler);
        timer->start();
    }

    setWindowFlag(Qt::FramelessWindowHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    // Every paint copies the buffer over the whole area, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);

    // The cells keep the size of the first glyphs whatever size the glyphs jump to.
    setGlyphPoints(initialGlyphPoints(screen.Width));
    Grid.setCharSize(GridPainter.charSize());

    platform::Randomize();
    // The application's idle time: a zero-interval timer runs whenever the event queue is empty.
    connect(IdleTimer, &QTimer::timeout, this, [this] {
        bool Done = true;
        AppIdle(this, Done);
    });
    IdleTimer->start(0);

    // Set once: the circle is about the screen centre once the window is maximised at the origin.
    setMask(QRegion(Circle.RegionBox, QRegion::Ellipse));
}

void GlyphGridWindow::setGlyphPoints(int points)
{
    GridPainter.setGlyphPoints(points);
}

void GlyphGridWindow::showEvent(QShowEvent*)
{
    FormShow();
}

void GlyphGridWindow::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void GlyphGridWindow::resizeEvent(QResizeEvent*)
{
    FormResize();
}

void GlyphGridWindow::FormResize()
{
    BuildGrid();
}

void GlyphGridWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
    else if (!event->text().isEmpty())
        FormKeyPress(event->text().at(0).toLatin1());
}

void GlyphGridWindow::FormKeyPress(char Key)
{
    if (Key == 27)
        close();
}

void GlyphGridWindow::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->position().toPoint());
}

void GlyphGridWindow::FormMouseDown(QPoint position)
{
    // The window system only passes presses inside the circle; the check keeps it so where the
    // shape is not enforced.
    if (!mask().contains(position))
        return;
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void GlyphGridWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

void GlyphGridWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    GridPainter.present(painter, event->rect());
}

void GlyphGridWindow::Timer1Timer()
{
    Timer1->setInterval(2 + platform::Random(200));
    GridPainter.clear();
    const int k = platform::Random(3);
    setGlyphPoints(jumpGlyphPoints(platform::Screen().Width, k));
}

void GlyphGridWindow::TimerCursorTimer()
{
    const QPoint point = cursorPoint(Direction, Angle, Circle.Radius, { Circle.CentreX, Circle.CentreY });
    platform::SetCursorPos(point.x(), point.y());
    Angle = nextAngle(Angle);
}

void GlyphGridWindow::Timer2Timer()
{
    Timer2->setInterval(5000 + platform::Random(10000));
    if (platform::Random(2) == 0)
        Direction = -Direction;
}

void GlyphGridWindow::BuildGrid()
{
    GridPainter.resize(size());
    Grid.fit(size());
    RandomizeBrightChars();
}

void GlyphGridWindow::RandomizeBrightChars()
{
    for (int column = 0; column < Grid.columnCount(); ++column)
        Grid.setBrightRow(column, platform::Random(Grid.rowCount()));
}

void GlyphGridWindow::DrawGrid(QWidget* Target, GlyphDrawing drawing)
{
    // The window's region is fixed and only its circle is ever seen, so only the cells that reach
    // into the circle's box are drawn, and only that box is copied: what the circle shows is
    // exactly what drawing every cell and copying the whole buffer would show.
    const QRegion region = Target->mask();
    const QRect drawn = GridPainter.draw(Grid, region.isEmpty() ? Target->rect() : region.boundingRect(), drawing);
    // The one copy to the window: paint and flush right now, not at the next turn of the loop.
    Target->repaint(drawn);
}

void GlyphGridWindow::drawFrame(GlyphDrawing drawing)
{
    Grid.advance();
    DrawGrid(this, drawing);
}

void GlyphGridWindow::AppIdle(QObject*, bool& Done)
{
    Done = false;
    const std::uint32_t t0 = GetTickCount();
    Grid.advance();
    DrawGrid(this);
    const std::uint32_t t1 = GetTickCount();
    FrameTime = 10 + platform::Random(100);
    Sleep(frameSleep(t0, t1, FrameTime));
}

}
