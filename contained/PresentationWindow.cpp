#include "contained/PresentationWindow.h"

#include <QCloseEvent>
#include <QPalette>

namespace contained {

namespace {
void paintBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
}

PresentationWindow::PresentationWindow(QSize screenSize)
    : m_screen(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Présentation"));
    paintBlack(this);
    paintBlack(m_screen);
    m_screen->setFixedSize(screenSize);
    // The nested server needs an X window of its own to draw into.
    m_screen->setAttribute(Qt::WA_NativeWindow);
    resize(screenSize);
}

WId PresentationWindow::ScreenWindow()
{
    return m_screen->winId();
}

void PresentationWindow::closeEvent(QCloseEvent* event)
{
    // The run ends the piece and hides this window once all is stopped.
    event->ignore();
    emit Closed();
}

void PresentationWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_screen->move((width() - m_screen->width()) / 2, (height() - m_screen->height()) / 2);
}

}
