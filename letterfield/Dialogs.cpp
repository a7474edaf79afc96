#include "letterfield/Dialogs.h"

#include "platform/DisplayModes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace letterfield {

namespace {
std::function<void(const QString&, const QString&)> intercept;

// The screen as it is now. Right after a mode switch the toolkit may still know the old size.
QRect screenArea(const QWidget& widget)
{
    if (const auto mode = platform::CurrentDisplayMode())
        return QRect(0, 0, mode->Width, mode->Height);
    return widget.screen()->geometry();
}

// A box centred on the screen as it is shown, when it takes its size, and again whenever that
// size changes: the box fits itself anew once the toolkit learns of a mode switch.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        centre();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (isVisible())
            centre();
    }

private:
    void centre()
    {
        QRect placed(QPoint(), size());
        placed.moveCenter(screenArea(*this).center());
        setGeometry(placed);
    }
};

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (intercept) {
        intercept(title, text);
        return;
    }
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
