#include "contained/NestedWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace contained {

namespace {
// How often the window looks for the nested server's window, its size and the keyboard focus.
constexpr int WatchMs = 100;
// How deep below the root the nested server's window may sit: a window manager puts each window
// into frames of its own.
constexpr int FrameDepth = 3;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QString windowName(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return QString();
    return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

xcb_window_t findNamed(xcb_connection_t* c, xcb_window_t parent, const QString& name, int depth)
{
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (windowName(c, children[i]) == name)
            return children[i];
        if (depth > 1) {
            if (const xcb_window_t found = findNamed(c, children[i], name, depth - 1))
                return found;
        }
    }
    return 0;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : 0;
}
}

NestedWindow::NestedWindow(QSize screenSize, const QString& title, bool present)
    : m_present(present)
{
    setWindowTitle(title);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // Pixels stay 1:1: the nested server cannot scale its screen.
    if (!m_present)
        setFixedSize(screenSize);
    startTimer(WatchMs);
}

void NestedWindow::Hold(const QString& serverTitle)
{
    m_serverTitle = serverTitle;
}

void NestedWindow::timerEvent(QTimerEvent*)
{
    if (!m_screen)
        findScreen();
    if (m_screen) {
        placeScreen();
        focusScreen();
    }
}

void NestedWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Keys typed right after the window is activated belong to the nested screen already.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_screen)
        focusScreen();
}

void NestedWindow::findScreen()
{
    xcb_connection_t* c = connection();
    if (!c || m_serverTitle.isEmpty())
        return;
    m_screen = findNamed(c, rootOf(c, static_cast<xcb_window_t>(winId())), m_serverTitle, FrameDepth);
}

void NestedWindow::placeScreen()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_screen), nullptr));
    const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_screen), nullptr));
    if (!tree || !size) {
        // The nested server is gone; the run ends this window with it.
        m_screen = 0;
        m_serverTitle.clear();
        return;
    }
    // A window follows the nested screen's size; a presentation keeps it in its middle.
    if (!m_present && this->size() != QSize(size->width, size->height))
        setFixedSize(size->width, size->height);
    const std::int32_t x = m_present ? (width() - size->width) / 2 : 0;
    const std::int32_t y = m_present ? (height() - size->height) / 2 : 0;
    const xcb_window_t self = static_cast<xcb_window_t>(winId());
    if (tree->parent != self) {
        // Taken out of the window manager's hands into this window (a window manager that framed
        // it meanwhile lets it go when it is taken away): its close box is this window's. In the
        // save set it goes back to the root, not down with this window, if the runner dies: the
        // nested server then lives until the guardian has let the piece give back what it changed.
        std::free(xcb_request_check(c, xcb_change_save_set_checked(c, XCB_SET_MODE_INSERT, m_screen)));
        std::free(xcb_request_check(c, xcb_reparent_window_checked(c, m_screen, self, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
        return;
    }
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_screen), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
    if (size->x != x || size->y != y) {
        const std::uint32_t values[2] = { static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) };
        std::free(xcb_request_check(c, xcb_configure_window_checked(c, m_screen, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values)));
    }
}

void NestedWindow::focusScreen()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // The window manager focuses this window (when it shows, when the user comes back to it):
    // the keyboard goes on to the nested screen.
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus != static_cast<xcb_window_t>(winId()))
        return;
    std::free(xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, m_screen, XCB_CURRENT_TIME)));
}

void NestedWindow::closeEvent(QCloseEvent* event)
{
    // The run ends the piece and hides this window once all is stopped.
    event->ignore();
    emit Closed();
}

}
