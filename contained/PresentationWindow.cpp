#include "contained/PresentationWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

#include <X11/Xlib.h>

namespace contained {

namespace {
// How often the window looks whether the window manager gave it the keyboard focus.
constexpr int FocusCheckMs = 200;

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
    startTimer(FocusCheckMs);
}

WId PresentationWindow::ScreenWindow()
{
    return m_screen->winId();
}

void PresentationWindow::focusScreen()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // The window manager focuses this window (when it shows, when the user comes back to it); keys
    // would then reach the nested server only while the pointer is over its window, so the focus
    // goes on to that window, the slot's child.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != static_cast<Window>(winId()))
        return;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, static_cast<Window>(m_screen->winId()), &root, &parent, &children, &count))
        return;
    if (count > 0)
        XSetInputFocus(display, children[count - 1], RevertToParent, CurrentTime);
    if (children)
        XFree(children);
    XFlush(display);
}

void PresentationWindow::timerEvent(QTimerEvent*)
{
    focusScreen();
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
