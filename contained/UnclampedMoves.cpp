#include "contained/UnclampedMoves.h"

#include "contained/Xcb.h"

#include <array>
#include <cstring>
#include <cstdint>

namespace contained {

namespace {
// Where the struts' stretch lies along each edge: past the end of any screen size the nested
// display takes, so that it meets none of the screen and reserves nothing.
constexpr std::uint32_t PastTheScreen = 0x7fff;

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}
}

UnclampedMoves::UnclampedMoves(const QString& display)
{
    int screenNumber = 0;
    m_display = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(m_display))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_display));
    for (; screenNumber > 0 && screens.rem > 1; --screenNumber)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_clientList = atom(m_display, "_NET_CLIENT_LIST");
    m_strut = atom(m_display, "_NET_WM_STRUT_PARTIAL");
    // The window manager lists each window it manages as it takes it.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_display, m_root, XCB_CW_EVENT_MASK, &mask);
    m_events = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_display), QSocketNotifier::Read);
    connect(m_events.get(), &QSocketNotifier::activated, this, &UnclampedMoves::readEvents);
    unclampManagedWindows();
}

UnclampedMoves::~UnclampedMoves()
{
    m_events.reset();
    xcb_disconnect(m_display);
}

void UnclampedMoves::readEvents()
{
    bool listChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_display)) {
        // Errors (a window gone before its strut came) need nothing.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_clientList)
            listChanged = true;
        std::free(event);
    }
    // The nested display went away: nothing more comes.
    if (xcb_connection_has_error(m_display)) {
        m_events->setEnabled(false);
        return;
    }
    if (listChanged)
        unclampManagedWindows();
}

void UnclampedMoves::unclampManagedWindows()
{
    const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        m_display, xcb_get_property(m_display, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, 1024), nullptr));
    if (!list || list->format != 32)
        return;
    // Left, right, top, bottom; then each side's stretch, first and last pixel along the edge.
    constexpr std::array<std::uint32_t, 12> strut { 1, 1, 1, 1,
        PastTheScreen, PastTheScreen, PastTheScreen, PastTheScreen,
        PastTheScreen, PastTheScreen, PastTheScreen, PastTheScreen };
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    for (int i = 0; i < count; ++i)
        xcb_change_property(m_display, XCB_PROP_MODE_REPLACE, windows[i], m_strut, XCB_ATOM_CARDINAL, 32,
            strut.size(), strut.data());
    xcb_flush(m_display);
}

}
