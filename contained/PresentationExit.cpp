#include "contained/PresentationExit.h"

#include "contained/Xcb.h"

#include <QCoreApplication>

namespace contained {

namespace {
constexpr int HoldMs = 1000;
// XK_q: the key that gives a lower-case q, wherever the keyboard's layout puts it.
constexpr xcb_keysym_t LetterQ = 0x71;
constexpr std::uint16_t Combination = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
// A grab asks for its modifiers exactly: Caps Lock and Num Lock (Mod2 on the usual keymaps) may be
// on as well.
constexpr std::uint16_t Locks[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };

// 0 when no key gives the symbol.
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t symbol)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(c,
        xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    // The first layout's plain symbols come first.
    for (int column = 0; column < perKey; ++column) {
        for (int key = 0; key < count; ++key) {
            if (symbols[key * perKey + column] == symbol)
                return static_cast<xcb_keycode_t>(setup->min_keycode + key);
        }
    }
    return 0;
}
}

PresentationExit::PresentationExit(std::uint32_t window)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(HoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (combinationDown())
            emit Held();
    });
    xcb_connection_t* c = UserDisplay();
    if (!c)
        return;
    m_root = RootOf(c, window);
    m_key = keycodeOf(c, LetterQ);
    if (!m_root || !m_key)
        return;
    m_grabbed = true;
    for (const std::uint16_t locks : Locks) {
        const Reply<xcb_generic_error_t> refused(xcb_request_check(c,
            xcb_grab_key_checked(c, 0, m_root, Combination | locks, m_key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        if (refused)
            m_grabbed = false;
    }
    if (!m_grabbed) {
        release();
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

PresentationExit::~PresentationExit()
{
    if (!m_grabbed)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    release();
}

QString PresentationExit::Hint()
{
    return QStringLiteral("Pour quitter : maintenir Ctrl+Alt+Q une seconde");
}

void PresentationExit::release()
{
    xcb_connection_t* c = UserDisplay();
    for (const std::uint16_t locks : Locks)
        xcb_ungrab_key(c, m_key, m_root, Combination | locks);
    xcb_flush(c);
}

bool PresentationExit::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the server's own events: one sent by another program has the top bit set.
    if (event->response_type != XCB_KEY_PRESS && event->response_type != XCB_KEY_RELEASE)
        return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != m_root)
        return false;
    if (event->response_type == XCB_KEY_PRESS && key->detail == m_key) {
        // A held key repeats its press: the second counts from the first.
        if (!m_hold.isActive())
            m_hold.start();
    } else if (event->response_type == XCB_KEY_RELEASE && m_hold.isActive() && !combinationDown()) {
        // A key's repeats may come as a release and a press: only a real release lets go.
        m_hold.stop();
    }
    return true;
}

bool PresentationExit::combinationDown() const
{
    xcb_connection_t* c = UserDisplay();
    const Reply<xcb_query_keymap_reply_t> keys(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(c, xcb_query_pointer(c, m_root), nullptr));
    return keys && pointer && (keys->keys[m_key / 8] & (1 << (m_key % 8))) != 0
        && (pointer->mask & Combination) == Combination;
}

}
