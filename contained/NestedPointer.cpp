#include "contained/NestedPointer.h"

#include "contained/Xcb.h"

#include <QCoreApplication>

#include <xcb/xcbext.h>
#include <xcb/xtest.h>

#include <poll.h>

namespace contained {

namespace {
// How long a click waits for the nested server to move its pointer: a nested server that does
// not answer must not hold the user's pointer.
constexpr int MoveWaitMs = 500;
constexpr int MoveLookMs = 5;
}

NestedPointer::NestedPointer(const QString& display, std::uint32_t screen)
    : m_screen(screen)
{
    int screenNumber = 0;
    m_nested = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    xcb_connection_t* c = UserDisplay();
    if (xcb_connection_has_error(m_nested) || !c)
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_nested));
    for (; screenNumber > 0 && screens.rem > 1; --screenNumber)
        xcb_screen_next(&screens);
    m_nestedRoot = screens.data->root;
    // Synchronous: the user's pointer, with the click, waits until the click is let go on.
    xcb_grab_button(c, 0, m_screen, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC,
        XCB_NONE, XCB_NONE, XCB_BUTTON_INDEX_ANY, XCB_MOD_MASK_ANY);
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

NestedPointer::~NestedPointer()
{
    if (m_nestedRoot) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_connection_t* c = UserDisplay();
        xcb_ungrab_button(c, XCB_BUTTON_INDEX_ANY, m_screen, XCB_MOD_MASK_ANY);
        xcb_flush(c);
    }
    xcb_disconnect(m_nested);
}

bool NestedPointer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the server's own presses: one sent by another program has the top bit set.
    if (event->response_type != XCB_BUTTON_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
    if (press->event != m_screen)
        return false;
    // The nested screen is shown 1:1 from its window's corner.
    moveTo(press->event_x, press->event_y);
    xcb_connection_t* c = UserDisplay();
    // The click goes on to the nested server as if it had never been held.
    xcb_allow_events(c, XCB_ALLOW_REPLAY_POINTER, press->time);
    xcb_flush(c);
    return true;
}

void NestedPointer::moveTo(std::int16_t x, std::int16_t y)
{
    // A motion of the test extension's device rather than a warp: the device that brings the click
    // then starts from the new place too.
    xcb_test_fake_input(m_nested, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_nestedRoot, x, y, 0);
    // The answer to a question asked after the move comes once the move is done.
    const xcb_get_input_focus_cookie_t answered = xcb_get_input_focus(m_nested);
    xcb_flush(m_nested);
    pollfd nested { xcb_get_file_descriptor(m_nested), POLLIN, 0 };
    for (int waited = 0; waited < MoveWaitMs; waited += MoveLookMs) {
        void* reply = nullptr;
        if (xcb_poll_for_reply(m_nested, answered.sequence, &reply, nullptr)) {
            std::free(reply);
            return;
        }
        poll(&nested, 1, MoveLookMs);
    }
}

}
