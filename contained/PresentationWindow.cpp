#include "contained/PresentationWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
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

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window may be gone by the time a request reaches the server: the error is taken here, not
// left to the toolkit's event queue.
void changeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
    std::uint8_t format, std::uint32_t count, const void* data)
{
    std::free(xcb_request_check(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data)));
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

PresentationWindow::PresentationWindow()
{
    setWindowTitle(QStringLiteral("Présentation"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    startTimer(WatchMs);
}

void PresentationWindow::Hold(const QString& serverTitle, const QString& title)
{
    m_serverTitle = serverTitle;
    m_title = title;
}

void PresentationWindow::timerEvent(QTimerEvent*)
{
    if (!m_screen)
        findScreen();
    if (m_screen) {
        centreScreen();
        focusScreen();
    }
}

void PresentationWindow::findScreen()
{
    xcb_connection_t* c = connection();
    if (!c || m_serverTitle.isEmpty())
        return;
    const xcb_window_t found = findNamed(c, rootOf(c, static_cast<xcb_window_t>(winId())), m_serverTitle, FrameDepth);
    if (!found)
        return;
    m_screen = found;
    const QByteArray name = m_title.toUtf8();
    changeProperty(c, m_screen, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(name.size()), name.constData());
    changeProperty(c, m_screen, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8, static_cast<std::uint32_t>(name.size()), name.constData());
}

void PresentationWindow::centreScreen()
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
    const xcb_window_t self = static_cast<xcb_window_t>(winId());
    const std::int32_t x = (width() - size->width) / 2;
    const std::int32_t y = (height() - size->height) / 2;
    if (tree->parent != self) {
        // Taken out of the window manager's hands into this window (a window manager that framed
        // it meanwhile lets it go when it is taken away), where nothing can come between the two.
        std::free(xcb_request_check(c, xcb_reparent_window_checked(c, m_screen, self, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
        return;
    }
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_screen), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
    // Again in the middle whenever the nested screen changes size.
    if (size->x != x || size->y != y) {
        const std::uint32_t values[2] = { static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) };
        std::free(xcb_request_check(c, xcb_configure_window_checked(c, m_screen, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values)));
    }
}

void PresentationWindow::focusScreen()
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // The window manager focuses this window (when it shows, when the user clicks on the black):
    // the keyboard goes on to the nested screen.
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus != static_cast<xcb_window_t>(winId()))
        return;
    std::free(xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, m_screen, XCB_CURRENT_TIME)));
}

void PresentationWindow::closeEvent(QCloseEvent* event)
{
    // The run ends the piece and hides this window once all is stopped.
    event->ignore();
    emit Closed();
}

}
