#include "letterfield/Dialogs.h"

#include "desktop/DisplayModes.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "desktop/PlainMessage.h"

namespace letterfield {

namespace {
std::function<void(const QString&, const QString&)> intercept;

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

// A box centred on the screen once it has its final size, which it takes only as it is shown,
// just before it reaches the screen.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        QRect placed(QPoint(), size());
        placed.moveCenter(screenArea().center());
        setGeometry(placed);
    }
};

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (intercept) {
        intercept(title, text);
        return;
    }
    awaitScreenSize(screenArea());
    CentredBox box(icon, title, text, QMessageBox::NoButton);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // A title and a close button, no minimise or maximise; above the piece's stay-on-top windows,
    // so that it can be seen and answered.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowStaysOnTopHint);
    box.exec();
}
}

void InterceptDialogs(std::function<void(const QString& title, const QString& text)> interceptor)
{
    intercept = std::move(interceptor);
}

void ShowWarning(const QString& text)
{
    // Also on standard error; and where the toolkit cannot paint (8 bits per pixel), shown without it.
    if (!intercept && desktop::ReportMessage("letterfield", { "Avertissement", { { text.toStdString() } } }))
        return;
    showBox(QMessageBox::Warning, QStringLiteral("Avertissement"), text);
}

void ShowMessage(const QString& text)
{
    showBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text);
}

void ShowError(const QString& text)
{
    showBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text);
}

}
