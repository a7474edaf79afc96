#include "letterfield/StayingBox.h"

#include "desktop/DisplayModes.h"
#include "desktop/HeldKeyGuard.h"
#include "letterfield/DisplayCheck.h"

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QWindow>

namespace letterfield {

namespace {
constexpr int ComeBackMs = 100;

// The screen as it is now. Right after a mode switch the toolkit may still know the old size.
QRect screenArea()
{
    if (const auto mode = desktop::CurrentDisplayMode())
        return QRect(0, 0, mode->Width, mode->Height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Waits, a little at most, until the toolkit knows the screen's present size: a box sizes itself
// from it, and a mode switch just made reaches the toolkit only through its event loop.
void awaitScreenSize(const QRect& present)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry() == present)
        return;
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QObject::connect(screen, &QScreen::geometryChanged, &loop, [&loop, &present](const QRect& geometry) {
        if (geometry == present)
            loop.quit();
    });
    loop.exec();
}

// The display check on the screen, which a box must not fall behind; none before it is shown.
QWidget* shownDisplayCheck()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<DisplayCheck*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}
}

StayingBox::StayingBox(Icon icon, const QString& title, const QString& text)
    : QMessageBox(icon, title, text, QMessageBox::NoButton)
{
    addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // A title and a close button, no minimise or maximise; above the piece's stay-on-top windows,
    // so that it can be seen and answered.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    m_comeBack.setSingleShot(true);
    m_comeBack.setInterval(ComeBackMs);
    connect(&m_comeBack, &QTimer::timeout, this, &StayingBox::comeBack);
}

void StayingBox::Wait()
{
    awaitScreenSize(screenArea());
    winId();
    if (m_above)
        windowHandle()->setTransientParent(QWindow::fromWinId(m_above));
    else if (QWidget* check = shownDisplayCheck())
        windowHandle()->setTransientParent(check->windowHandle());
    windowHandle()->installEventFilter(this);
    // A loop of its own rather than exec(): the box may be hidden and shown again while it waits.
    // Asked to end, the program leaves every loop, this one too.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    new desktop::HeldKeyGuard(*this);
    show();
    loop.exec();
}

void StayingBox::StayAbove(std::uint32_t window)
{
    m_above = window;
    // A window manager stacks a box above the window it belongs to, even in that window's
    // full-screen layer, and gives it no keyboard when it is shown so; a modal box would take the
    // keyboard whenever that window has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowModality(Qt::NonModal);
}

void StayingBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    // The box takes its final size only as it is shown, just before it reaches the screen.
    QRect placed(QPoint(), size());
    placed.moveCenter(screenArea().center());
    setGeometry(placed);
}

bool StayingBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        if (windowHandle()->isExposed())
            m_returning = false;
        // Answered, the box is hidden and not exposed either.
        else if (isVisible() && !m_returning)
            m_comeBack.start();
    }
    return QMessageBox::eventFilter(watched, event);
}

void StayingBox::comeBack()
{
    if (!isVisible() || windowHandle()->isExposed())
        return;
    m_returning = true;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // Mapped anew, the box is a new window to the window manager, which frames and shows it.
    hide();
    show();
    raise();
    if (!m_above)
        activateWindow();
}

}
