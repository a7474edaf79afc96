/*
 * Checks that the display is 1024 x 768 at 96 dpi with at least 16 bits per pixel, and acts on the
 * verdict. The check window does it all while being constructed: it builds its message, measures,
 * shows itself, then either calls createWindows or reveals the panel. Each activation measures
 * again and recolours the three requirements, green when met and red when not, but the pass or
 * fail verdict is taken once.
 */
#include "hyperpages/ScreenCheck.h"

#include "hyperpages/PageFrame.h"

#include "platform/Arithmetic.h"
#include "platform/Screen.h"

#include <QEvent>

namespace hyperpages {

namespace {
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

bool dpiMet(const DeviceCaps& caps)
{
    return caps.LogPixelsX == 96 && caps.LogPixelsY == 96;
}

bool sizeMet(const DeviceCaps& caps)
{
    // Exact, not a minimum: a larger screen fails as well.
    return caps.HorzRes == 1024 && caps.VertRes == 768;
}

bool depthMet(const DeviceCaps& caps)
{
    // Total depth, planes times bits: 1 x 24 passes, 1 x 8 does not.
    return caps.Planes * caps.BitsPixel >= 16;
}
}

DeviceCaps measureDisplay()
{
    const platform::ScreenInfo screen = platform::Screen();
    return { screen.PixelsPerInchX, screen.PixelsPerInchY, screen.Width, screen.Height, 1,
        screen.BitsPerPixel };
}

bool TestEcran(const DeviceCaps& caps)
{
    // The same three conditions as sizeMet, depthMet and dpiMet; change them together, or a failed
    // check could show all its requirements in green.
    return caps.LogPixelsX == 96 && caps.LogPixelsY == 96 && caps.HorzRes == 1024
        && caps.VertRes == 768 && caps.Planes * caps.BitsPixel >= 16;
}

RequirementColours requirementColours(const DeviceCaps& caps)
{
    // Filled by position: size, depth, then dpi, which FormActivate puts on Label3, Label5 and
    // Label7.
    return { sizeMet(caps) ? Green : Red, depthMet(caps) ? Green : Red,
        dpiMet(caps) ? Green : Red };
}

QPoint messagePanelPlace(int windowWidth, int windowHeight)
{
    // The size Panel1 is given in the constructor; both must change together.
    constexpr int PanelWidth = 462;
    constexpr int PanelHeight = 154;
    // Centred across, with two thirds of the free height above: in 1024 x 768 the panel goes to
    // 281, 409.
    return { platform::Round((windowWidth - PanelWidth) * 0.5),
        platform::Round((windowHeight - PanelHeight) * 2.0 / 3.0) };
}

ScreenCheckWindow::ScreenCheckWindow(std::function<DeviceCaps()> measure,
    std::function<void()> createWindows)
    : m_measure(std::move(measure))
    , m_createWindows(std::move(createWindows))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral(" Vantrisse"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setCursor(Qt::CrossCursor);

    Panel1 = makePanel(this, { 0, 0, 462, 154 });
    Panel1->hide();
    Label1 = makeLabel(Panel1, QStringLiteral("Ce programme nécessite une configuration d'affichage"), { 0, 0, 462, 22 });
    Label2 = makeLabel(Panel1, QStringLiteral("de "), { 285, 44, 27, 22 });
    Label3 = makeLabel(Panel1, QStringLiteral("1024 x 768 pixels"), { 312, 44, 150, 22 });
    Label4 = makeLabel(Panel1, QStringLiteral("en "), { 223, 88, 26, 22 });
    Label5 = makeLabel(Panel1, QStringLiteral("65536 couleurs "), { 249, 88, 137, 22 });
    Label8 = makeLabel(Panel1, QStringLiteral("minimum"), { 386, 88, 76, 22 });
    Label6 = makeLabel(Panel1, QStringLiteral("et une taille de police de "), { 61, 132, 210, 22 });
    Label7 = makeLabel(Panel1, QStringLiteral("96 dpi / petites polices"), { 271, 132, 191, 22 });

    // Comes last because it uses the panel and the labels, and may call m_createWindows before the
    // constructor returns; whatever that callback refers to must already exist by then.
    FormCreate();
}

bool ScreenCheckWindow::TestEcran() const
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument.
    return hyperpages::TestEcran(m_measure());
}

void ScreenCheckWindow::FormCreate()
{
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(0, 0, screen.Width, screen.Height);
    // The verdict is taken before the window is first shown, so that a failing check window is
    // mapped once, already framed: a window manager may lose a window that is unmapped and
    // recreated with another frame at once.
    m_passed = TestEcran();
    if (!m_passed) {
        // A framed message window: a caption bar with a close box, not resizable.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint);
        setWindowState(Qt::WindowMaximized);
    }
    // Shows the window in both cases; on a pass the panel stays hidden and the new windows are
    // created after this black one is shown.
    FormActivate();
    if (m_passed)
        m_createWindows();
    else
        Panel1->show();
}

void ScreenCheckWindow::FormActivate()
{
    platform::SetCursorPos(491, 384);
    show();
    Label1->move(platform::Round((Panel1->width() - Label1->width()) * 0.5), Label1->y());
    // Placed after show(), from the size the window has by then.
    Panel1->move(messagePanelPlace(width(), height()));
    const RequirementColours colours = requirementColours(m_measure());
    setTextColour(Label7, colours.Label7);
    setTextColour(Label3, colours.Label3);
    setTextColour(Label5, colours.Label5);
}

void ScreenCheckWindow::changeEvent(QEvent* event)
{
    // ActivationChange also comes when the window loses the activation; isActiveWindow() keeps
    // only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

}
