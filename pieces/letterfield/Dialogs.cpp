/*
 * Funnels every kind of message box through showBox, which either hands title and text to the
 * interceptor or shows a StayingBox and blocks until it is closed. The callers differ in icon,
 * title and the window to stay above.
 */
#include "letterfield/Dialogs.h"

#include "desktop/OtherRunWindow.h"
#include "desktop/PlainMessage.h"
#include "letterfield/StayingBox.h"

#include <QGuiApplication>

namespace letterfield {

namespace {
std::function<void(const QString&, const QString&)> intercept;

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text, std::uint32_t above = 0)
{
    // An interceptor returns at once, so nothing waits for a user.
    if (intercept) {
        intercept(title, text);
        return;
    }
    StayingBox box(icon, title, text);
    // Zero means there is no window to stay above.
    if (above)
        box.StayAbove(above);
    box.Wait();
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

void ShowRefusal(const QString& text)
{
    // The other run is looked up by application name, while the title uses the display name.
    showBox(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
        desktop::TopWindowOfOtherRun(QGuiApplication::applicationName().toUtf8()));
}

void ShowError(const QString& text)
{
    showBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text);
}

}
