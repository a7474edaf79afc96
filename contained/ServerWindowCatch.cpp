/*
 * Watches the root window on a second X connection and moves the window with the wanted title into
 * m_into. The constructor starts the thread, which runs watch until one window is caught, the
 * connection fails or the destructor sets m_stopping. A new window is checked when it is created
 * and again at each change of its name, since the name may come later. The catch is reported
 * through a queued call.
 */
#include "contained/ServerWindowCatch.h"

#include "contained/Xcb.h"

#include <QMetaObject>

#include <poll.h>

namespace contained {

namespace {
// How often the watch looks whether it is to stop while nothing happens on the display.
constexpr int StopLookMs = 50;

// The title must match byte for byte. The length 256 counts 4-byte units, so up to 1024 bytes are
// read; a name stored under a type other than STRING comes back empty.
bool named(xcb_connection_t* c, xcb_window_t window, const QByteArray& title)
{
    const Reply<xcb_get_property_reply_t> name(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
    return name
        && QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())), xcb_get_property_value_length(name.get()))
        == title;
}
}

ServerWindowCatch::ServerWindowCatch(const QString& title, std::uint32_t into, std::int16_t x, std::int16_t y,
    QObject* context, std::function<void(std::uint32_t)> caught)
    : m_title(title.toLatin1())
    , m_into(into)
    , m_x(x)
    , m_y(y)
    , m_context(context)
    , m_caught(std::move(caught))
{
    // Started in the body, once every member that watch reads is initialised.
    m_thread = std::thread([this] { watch(); });
}

ServerWindowCatch::~ServerWindowCatch()
{
    // Must be set before the join; an idle watch notices it within about 50 ms.
    m_stopping = true;
    m_thread.join();
}

void ServerWindowCatch::watch()
{
    // The display the runner's window is on, as the toolkit reached it.
    xcb_connection_t* c = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const Reply<xcb_query_tree_reply_t> ours(xcb_query_tree_reply(c, xcb_query_tree(c, m_into), nullptr));
    const xcb_window_t root = ours ? ours->root : 0;
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (root)
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    // The poll below only waits on the socket and sends nothing itself.
    xcb_flush(c);
    pollfd display { xcb_get_file_descriptor(c), POLLIN, 0 };
    bool caught = false;
    while (root && !caught && !m_stopping && !xcb_connection_has_error(c)) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        // Wait only once xcb's own queue is empty: events already read from the socket would not
        // wake poll.
        if (!event) {
            poll(&display, 1, StopLookMs);
            continue;
        }
        xcb_window_t window = 0;
        // Drops the top bit, which marks events sent by another client.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY && reinterpret_cast<xcb_create_notify_event_t*>(event)->parent == root) {
            window = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
            // Its name is told from now on, and may already be set.
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
        } else if (type == XCB_PROPERTY_NOTIFY && reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == XCB_ATOM_WM_NAME) {
            window = reinterpret_cast<xcb_property_notify_event_t*>(event)->window;
        }
        std::free(event);
        // X errors, such as one for a window already destroyed, arrive here as type 0 and leave
        // this at 0.
        if (!window)
            continue;
        xcb_grab_server(c);
        if (named(c, window, m_title)) {
            // Wherever it is by now (a window manager that framed it first lets it go).
            xcb_reparent_window(c, window, m_into, m_x, m_y);
            caught = true;
        }
        xcb_ungrab_server(c);
        // The reply comes only after the server has handled the requests before it, so the move is
        // done before it is reported.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (caught) {
            // The function is copied into the call, which may run after this object is gone.
            QMetaObject::invokeMethod(m_context, [caught = m_caught, window] { caught(window); }, Qt::QueuedConnection);
        }
    }
    xcb_disconnect(c);
}

}
