#include "contained/loop/PieceWatch.h"

#include "contained/Xcb.h"

#include <algorithm>
#include <cstring>

namespace contained {

namespace {
// How often the window list is read and the windows that answered are pinged again.
constexpr int LookMs = 1000;
// More windows than any piece shows.
constexpr std::uint32_t MaxWindows = 256;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c,
        xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}
}

PieceWatch::PieceWatch(const QString& display)
{
    m_clock.start();
    m_look.setInterval(LookMs);
    connect(&m_look, &QTimer::timeout, this, &PieceWatch::look);
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_clientList = atom(m_connection, "_NET_CLIENT_LIST");
    m_protocols = atom(m_connection, "WM_PROTOCOLS");
    m_ping = atom(m_connection, "_NET_WM_PING");
    m_windowType = atom(m_connection, "_NET_WM_WINDOW_TYPE");
    m_dialogType = atom(m_connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    // The answers are sent to the root window, for the window manager and those who listen to
    // what happens to it (as Qt sends them) or below it (as others do). The window manager's list
    // changes there too: a window listed for a moment between two looks is seen.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
        | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(m_connection);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PieceWatch::readEvents);
}

PieceWatch::~PieceWatch()
{
    m_notifier.reset();
    xcb_disconnect(m_connection);
}

void PieceWatch::Watch()
{
    m_unanswered.clear();
    m_sinceWindow.start();
    m_windowShown = false;
    m_look.start();
}

bool PieceWatch::WindowShown()
{
    // What the display has sent meanwhile counts.
    if (!xcb_connection_has_error(m_connection))
        readEvents();
    return m_windowShown;
}

void PieceWatch::Pause()
{
    m_look.stop();
    m_unanswered.clear();
    m_boxes.clear();
}

void PieceWatch::EndClients()
{
    for (const xcb_window_t window : clientWindows())
        xcb_kill_client(m_connection, window);
    xcb_flush(m_connection);
}

void PieceWatch::look()
{
    if (xcb_connection_has_error(m_connection))
        return;
    readEvents();
    const QList<xcb_window_t> windows = clientWindows();
    if (windows.isEmpty()) {
        m_unanswered.clear();
        m_boxes.clear();
        if (m_sinceWindow.elapsed() >= WindowlessMs) {
            Pause();
            emit Windowless();
        }
        return;
    }
    m_sinceWindow.start();
    m_windowShown = true;
    // Windows gone meanwhile owe nothing.
    m_unanswered.removeIf([&windows](const auto& pinged) { return !windows.contains(pinged.key()); });
    m_boxes.removeIf([&windows](const auto& box) { return !windows.contains(box.key()); });
    for (const xcb_window_t window : windows) {
        if (!m_boxes.contains(window) && isBox(window))
            m_boxes.insert(window, m_clock.elapsed());
    }
    for (const qint64 shown : std::as_const(m_boxes)) {
        if (m_clock.elapsed() - shown >= BoxAnswerMs) {
            Pause();
            emit BoxUnanswered();
            return;
        }
    }
    for (const qint64 sent : std::as_const(m_unanswered)) {
        if (m_clock.elapsed() - sent >= AnswerMs) {
            Pause();
            emit Unanswered();
            return;
        }
    }
    for (const xcb_window_t window : windows) {
        if (!m_unanswered.contains(window) && offersPing(window))
            ping(window);
    }
    xcb_flush(m_connection);
}

void PieceWatch::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY)
            propertyChanged(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The answer is the ping itself, sent back to the root window; it names the window.
            if (message->type == m_protocols && message->format == 32 && message->data.data32[0] == m_ping)
                m_unanswered.remove(message->data.data32[2]);
        }
        std::free(event);
    }
    // A display gone away makes the socket readable for ever: the run hears of its end.
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
}

void PieceWatch::propertyChanged(const xcb_property_notify_event_t& event)
{
    // A piece starts with the list empty (the last one's windows are gone): its first change is a
    // window listed, even one gone again by the time the list could be read. Between pieces, the
    // list empties and fills for the next.
    if (event.atom == m_clientList && event.state == XCB_PROPERTY_NEW_VALUE && m_look.isActive())
        m_windowShown = true;
}

QList<xcb_window_t> PieceWatch::clientWindows()
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, MaxWindows), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32)
        return {};
    const auto* listed = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return QList<xcb_window_t>(listed, listed + xcb_get_property_value_length(reply.get()) / 4);
}

bool PieceWatch::offersPing(xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, m_protocols, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* protocols = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(protocols, protocols + count, m_ping) != protocols + count;
}

bool PieceWatch::isBox(xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, m_windowType, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    // The first type is the one the window means; the others are fallbacks.
    return count > 0 && types[0] == m_dialogType;
}

void PieceWatch::ping(xcb_window_t window)
{
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_protocols;
    message.data.data32[0] = m_ping;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = window;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    m_unanswered.insert(window, m_clock.elapsed());
}

}
