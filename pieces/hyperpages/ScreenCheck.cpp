#include "hyperpages/ScreenCheck.h"

#include "hyperpages/NavigationStrip.h"
#include "hyperpages/PageFrame.h"

#include "desktop/WindowListing.h"
#include "platform/Arithmetic.h"
#include "platform/toolkit/Screen.h"

#include <QEvent>
#include <QResizeEvent>

#include <cstdio>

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
    return caps.HorzRes == 1024 && caps.VertRes == 768;
}

bool depthMet(const DeviceCaps& caps)
{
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
    return caps.LogPixelsX == 96 && caps.LogPixelsY == 96 && caps.HorzRes == 1024
        && caps.VertRes == 768 && caps.Planes * caps.BitsPixel >= 16;
}

RequirementColours requirementColours(const DeviceCaps& caps)
{
    return { sizeMet(caps) ? Green : Red, depthMet(caps) ? Green : Red,
        dpiMet(caps) ? Green : Red };
}

QPoint messagePanelPlace(int windowWidth, int windowHeight)
{
    constexpr int PanelWidth = 462;
    constexpr int PanelHeight = 154;
    return { platform::Round((windowWidth - PanelWidth) * 0.5),
        platform::Round((windowHeight - PanelHeight) * 2.0 / 3.0) };
}

ScreenCheckWindow::ScreenCheckWindow(std::function<DeviceCaps()> measure,
    std::function<void()> createWindows)
    : m_measure(std::move(measure))
    , m_createWindows(std::move(createWindows))
{
    // As a backdrop it stays beneath the strip and the pages whatever the window manager is
    // asked, and takes no focus.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
        | Qt::WindowDoesNotAcceptFocus);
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

    FormCreate();
}

std::vector<desktop::PlainMessageLine> ScreenCheckWindow::requirementLines() const
{
    const auto colour = [](QLabel* label) {
        return static_cast<std::uint32_t>(label->palette().color(QPalette::WindowText).rgb() & 0xFFFFFF);
    };
    const auto line = [](std::initializer_list<QLabel*> labels) {
        QString text;
        for (QLabel* label : labels)
            text += label->text();
        return text.trimmed().toStdString();
    };
    return {
        { line({ Label1 }), colour(Label1) },
        { line({ Label2, Label3 }), colour(Label3) },
        { line({ Label4, Label5, Label8 }), colour(Label5) },
        { line({ Label6, Label7 }), colour(Label7) },
    };
}

void ScreenCheckWindow::writeRequirements() const
{
    // The unmet requirements are written in red on the screen; here they are marked.
    const std::uint32_t red = Red.rgb() & 0xFFFFFF;
    for (const desktop::PlainMessageLine& line : requirementLines())
        std::fprintf(stderr, "hyperpages : %s%s\n", line.Text.c_str(),
            line.Colour == red ? " (non satisfait)" : "");
    std::fflush(stderr);
}

bool ScreenCheckWindow::ShowPlainMessage() const
{
    desktop::PlainMessage message;
    message.Title = windowTitle().toStdString();
    message.Lines = requirementLines();
    message.Background = 0x000000;
    message.OkButton = false;
    return desktop::ShowPlainMessage(message);
}

bool ScreenCheckWindow::TestEcran() const
{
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
    if (m_passed) {
        // The desktop lists the program once, by its strip.
        desktop::KeepOffTaskbar(this);
    } else {
        // A framed message window: a caption bar with a close box, not resizable.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint);
        setWindowState(Qt::WindowMaximized);
    }
    if (!m_passed) {
        const DeviceCaps caps = m_measure();
        m_plainMessage = !desktop::ToolkitPaints(caps.Planes * caps.BitsPixel);
        recolour();
        writeRequirements();
        if (m_plainMessage) {
            // The toolkit cannot paint on this display: the window is never shown; main shows
            // the lines with ShowPlainMessage instead.
            platform::SetCursorPos(491, 384);
            return;
        }
    }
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
    Panel1->move(messagePanelPlace(width(), height()));
    recolour();
}

void ScreenCheckWindow::recolour()
{
    const RequirementColours colours = requirementColours(m_measure());
    setTextColour(Label7, colours.Label7);
    setTextColour(Label3, colours.Label3);
    setTextColour(Label5, colours.Label5);
}

void ScreenCheckWindow::resizeEvent(QResizeEvent* event)
{
    // The failure window fills the screen as the window manager fits it there, frame included,
    // and then keeps that size: a dialog that cannot be resized or maximised.
    if (!m_passed && !m_sizeFixed && isVisible() && event->spontaneous()) {
        m_sizeFixed = true;
        setFixedSize(event->size());
    }
    QWidget::resizeEvent(event);
}

void ScreenCheckWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
        // The backdrop is never the active window: an activation it gets anyway goes on to the
        // strip, which stays above it.
        if (m_passed && Form0) {
            Form0->raise();
            Form0->activateWindow();
        }
    }
    QWidget::changeEvent(event);
}

}
