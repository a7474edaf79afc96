/*
 * Filters a window's events so that keys already down are swallowed until let go, going by the
 * server's keyboard state as well as the events.
 */
#include "desktop/HeldKeyGuard.h"

#include "desktop/HeldKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace desktop {

HeldKeyGuard::HeldKeyGuard(QWidget& box)
    : QObject(&box)
    , m_held(HeldKeys())
{
    // Forces the native window into being; until then windowHandle() can be null.
    box.winId();
    box.windowHandle()->installEventFilter(this);
}

bool HeldKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // A key pressed while another window had the keyboard was not meant for the box.
        m_held = HeldKeys();
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const quint32 code = static_cast<QKeyEvent*>(event)->nativeScanCode();
        if (!m_held.contains(code))
            break;
        // A repeat's release finds the key still down on the server, so its code stays held; a
        // real one drops the code but is swallowed too.
        if (event->type() == QEvent::KeyRelease && !HeldKeys().contains(code))
            m_held.remove(code);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
