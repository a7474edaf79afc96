#include "roundgrid/SplashWindow.h"

#include "roundgrid/GlyphGridPainter.h"
#include "roundgrid/GlyphGridWindow.h"
#include "roundgrid/ScopeWindow.h"

#include "platform/Arithmetic.h"
#include "platform/toolkit/Colour.h"
#include "platform/toolkit/Screen.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPathStroker>

namespace roundgrid {

TitlePlacement titlePlacement(QSize screen)
{
    return { { platform::Round(screen.width() * 400 / 1280.0), platform::Round(screen.height() * 400 / 1024.0) },
        platform::Round(screen.width() * 48 / 1280.0) };
}

QPainterPath titleOutline(const QString& text, const QFont& font, QPoint origin)
{
    // The text goes out with its cell's top at origin, as the old text output places it.
    QPainterPath letters;
    letters.addText(origin.x(), origin.y() + QFontMetrics(font).ascent(), font, text);
    // A wide solid pen has round ends and joins.
    QPainterPathStroker pen;
    pen.setWidth(4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainterPath band = pen.createStroke(letters);
    band.setFillRule(Qt::WindingFill);
    return band;
}

SplashWindow::SplashWindow(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle(QStringLiteral("SplashForm"));
    setGeometry(259, 208, 638, 450);
    FormCreate();
}

void SplashWindow::setMainForm(GlyphGridWindow& window)
{
    MainForm = &window;
}

void SplashWindow::setOscillo(ScopeWindow& window)
{
    Oscillo = &window;
}

void SplashWindow::FormCreate()
{
    setWindowFlag(Qt::FramelessWindowHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setWindowState(Qt::WindowMaximized);
    setCursor(Qt::PointingHandCursor);
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    FormPaint();
}

void SplashWindow::FormPaint()
{
    const platform::ScreenInfo screen = platform::Screen();
    const TitlePlacement place = titlePlacement({ screen.Width, screen.Height });
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, pointsToPixels(place.Points, screen.PixelsPerInchY > 0 ? screen.PixelsPerInchY : 96)));
    // Paths are filled without antialiasing, as the old device context fills them.
    QPainter painter(this);
    painter.fillPath(titleOutline(QStringLiteral("Quimbo="), font, place.Origin), platform::fromBgrColour(0xFC0000));
}

void SplashWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
    else if (!event->text().isEmpty())
        FormKeyPress(event->text().at(0).toLatin1());
}

void SplashWindow::FormKeyPress(char Key)
{
    if (Key != 27)
        return;
    // Closing the main window ends the program once this handler has returned; the scope window
    // still runs its close handler first, which stops the sound.
    if (MainForm)
        MainForm->close();
    if (Oscillo)
        Oscillo->close();
    close();
}

}
