#include "roundgrid/GlyphGridWindow.h"

#include "platform/Arithmetic.h"
#include "platform/Colour.h"
#include "platform/Random.h"
#include "platform/Screen.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>

namespace roundgrid {

namespace {

constexpr long double TwoPi = 6.283185307179586476925286766559005768L;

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

// The extent of a one-character text, looked up once per glyph and font.
class GlyphExtent {
public:
    explicit GlyphExtent(const QFont& font) : m_metrics(font) {}
    QSize of(char glyph)
    {
        if (glyph != m_glyph) {
            m_glyph = glyph;
            m_size = QSize(m_metrics.horizontalAdvance(QLatin1Char(glyph)), m_metrics.height());
        }
        return m_size;
    }
    int ascent() const { return m_metrics.ascent(); }

private:
    QFontMetrics m_metrics;
    char m_glyph = 0;
    QSize m_size;
};

}

RoundLayout roundLayout(QSize screen)
{
    RoundLayout layout;
    layout.CentreX = platform::Div(screen.width(), 2);
    layout.CentreY = platform::Div(screen.height(), 2);
    layout.Radius = platform::Div(screen.height(), 7);
    const int left = layout.CentreX - layout.Radius;
    const int top = layout.CentreY - layout.Radius;
    const int right = layout.CentreX + layout.Radius + 2; // exclusive
    const int bottom = layout.CentreY + layout.Radius + 2;
    layout.RegionBox = QRect(left, top, right - left, bottom - top);
    return layout;
}

int initialGlyphPoints(int screenWidth)
{
    if (screenWidth > 1280)
        return 16;
    return platform::Round(screenWidth * 16 / 1280.0);
}

int jumpGlyphPoints(int screenWidth, int k)
{
    const int points = k == 1 ? 16 : 64;
    if (screenWidth > 1280)
        return points;
    return platform::Round(screenWidth * points / 1280.0);
}

int pointsToPixels(int points, int pixelsPerInch)
{
    return static_cast<int>(std::lround(points * static_cast<double>(pixelsPerInch) / 72.0));
}

BgrColour FadeColor(BgrColour base, int distance, int rowCount)
{
    if (distance == 0)
        return PureBlue;
    if (distance < 0)
        distance += rowCount;
    const int fall = 3 * distance;
    const auto faded = [fall](BgrColour component) { return static_cast<BgrColour>(std::max(static_cast<int>(component) - fall, 0)); };
    const BgrColour blue = faded((base >> 16) & 0xFF);
    const BgrColour green = faded((base >> 8) & 0xFF);
    const BgrColour red = faded(base & 0xFF);
    return (blue << 16) | (green << 8) | red;
}

void resetGrid(CellGrid& grid, BrightRows& brightChars, int colCount, int rowCount)
{
    grid.assign(static_cast<std::size_t>(colCount), CellColumn(static_cast<std::size_t>(rowCount), CharCell { 'W', 0 }));
    brightChars.assign(static_cast<std::size_t>(colCount), 0);
}

void advanceGrid(CellGrid& grid, BrightRows& brightChars, int rowCount)
{
    if (rowCount <= 0)
        return;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        brightChars[i] = (brightChars[i] + 1) % rowCount;
        CellColumn& column = grid[i];
        for (int j = 0; j < rowCount; ++j)
            column[static_cast<std::size_t>(j)].Color = FadeColor(PureBlue, brightChars[i] - j, rowCount);
    }
}

QPoint glyphOrigin(int column, int row, QSize cell, QSize glyph)
{
    return { (column + 1) * cell.width() - platform::Div(glyph.width(), 2),
        (row + 1) * cell.height() - platform::Div(glyph.height(), 2) };
}

void drawGridText(QImage& buffer, const CellGrid& grid, const QFont& font, QSize cell)
{
    QPainter painter(&buffer);
    painter.setFont(font);
    GlyphExtent extent(font);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            const CharCell& c = grid[i][j];
            const QPoint origin = glyphOrigin(static_cast<int>(i), static_cast<int>(j), cell, extent.of(c.Glyph));
            painter.setPen(platform::fromBgrColour(c.Color));
            painter.drawText(origin.x(), origin.y() + extent.ascent(), QString(QLatin1Char(c.Glyph)));
        }
    }
}

void drawGridSprites(QImage& buffer, const CellGrid& grid, const QFont& font, GlyphSprites& sprites, QSize cell,
    QRect visible)
{
    QPainter painter(&buffer);
    const bool clipped = visible.isValid() && visible != buffer.rect();
    if (clipped)
        painter.setClipRect(visible);
    sprites.setFont(font);
    GlyphExtent extent(font);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            const CharCell& c = grid[i][j];
            const QPoint origin = glyphOrigin(static_cast<int>(i), static_cast<int>(j), cell, extent.of(c.Glyph));
            if (clipped && !sprites.bounds(c.Glyph).translated(origin).intersects(visible))
                continue;
            sprites.draw(painter, origin, c.Glyph, platform::fromBgrColour(c.Color).rgb());
        }
    }
}

QPoint cursorPoint(int direction, int angle, int radius, QPoint centre)
{
    const long double theta = direction * TwoPi * angle / 360;
    return { platform::Round(static_cast<double>(std::cos(theta) * radius + centre.x())),
        platform::Round(static_cast<double>(std::sin(theta) * radius + centre.y())) };
}

int nextAngle(int angle)
{
    ++angle;
    return angle > 359 ? 0 : angle;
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
    , PixelsPerInch(screen.PixelsPerInchY > 0 ? screen.PixelsPerInchY : 96)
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

    setGlyphPoints(initialGlyphPoints(screen.Width));
    const QFontMetrics metrics(BufferFont);
    CharWidth = metrics.horizontalAdvance(QLatin1Char('W'));
    CharHeight = metrics.height();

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
    BufferFont = glyphFont(QStringLiteral("Arial"), pointsToPixels(points, PixelsPerInch));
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
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect area = event->rect();
    painter.drawImage(area.topLeft(), Buffer, area);
    const QRegion uncovered = QRegion(area) - QRegion(Buffer.rect());
    for (const QRect& part : uncovered)
        painter.fillRect(part, Qt::black);
}

void GlyphGridWindow::Timer1Timer()
{
    Timer1->setInterval(2 + platform::Random(200));
    ClearBuffer();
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
    if (Buffer.size() != size())
        Buffer = QImage(size(), QImage::Format_RGB32);
    ClearBuffer();
    RowCount = CharHeight > 0 ? platform::Div(height(), CharHeight) : 0;
    ColCount = CharWidth > 0 ? platform::Div(width(), CharWidth) : 0;
    resetGrid(Grid, BrightChars, ColCount, RowCount);
    RandomizeBrightChars();
}

void GlyphGridWindow::RandomizeBrightChars()
{
    for (std::int32_t& row : BrightChars)
        row = platform::Random(RowCount);
}

void GlyphGridWindow::ClearBuffer()
{
    Buffer.fill(Qt::black);
}

void GlyphGridWindow::AdvanceGrid()
{
    advanceGrid(Grid, BrightChars, RowCount);
}

void GlyphGridWindow::DrawGrid(QWidget* Target, GlyphDrawing drawing)
{
    // The window's region is fixed and only its circle is ever seen, so only the cells that reach
    // into the circle's box are drawn, and only that box is copied: what the circle shows is
    // exactly what drawing every cell and copying the whole buffer would show.
    const QRegion region = Target->mask();
    const QRect shown = (region.isEmpty() ? Target->rect() : region.boundingRect()) & Buffer.rect();
    const QSize cell(CharWidth, CharHeight);
    switch (drawing) {
    case GlyphDrawing::Shown:
        if (!shown.isEmpty())
            drawGridSprites(Buffer, Grid, BufferFont, Sprites, cell, shown);
        break;
    case GlyphDrawing::EverySprite:
        drawGridSprites(Buffer, Grid, BufferFont, Sprites, cell);
        break;
    case GlyphDrawing::EveryText:
        drawGridText(Buffer, Grid, BufferFont, cell);
        break;
    }
    // The one copy to the window: paint and flush right now, not at the next turn of the loop.
    Target->repaint(drawing == GlyphDrawing::Shown ? shown : Target->rect());
}

void GlyphGridWindow::drawFrame(GlyphDrawing drawing)
{
    AdvanceGrid();
    DrawGrid(this, drawing);
}

void GlyphGridWindow::AppIdle(QObject*, bool& Done)
{
    Done = false;
    const std::uint32_t t0 = GetTickCount();
    AdvanceGrid();
    DrawGrid(this);
    const std::uint32_t t1 = GetTickCount();
    FrameTime = 10 + platform::Random(100);
    Sleep(frameSleep(t0, t1, FrameTime));
}

}
