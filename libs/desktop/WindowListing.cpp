/*
 * Writes the two skip states into a window's _NET_WM_STATE property at each show. KeepOffTaskbar
 * installs a ShowWatcher on the widget; its event filter reacts to QEvent::Show by calling
 * writeSkipStates, which reads the atoms already there, appends the missing ones and writes the
 * whole list back.
 */
#include "desktop/WindowListing.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace desktop {

namespace {
// Adds the two states to the window's _NET_WM_STATE, keeping the others. The toolkit merges its
// own states into the property when it maps the window, so what is written here stays.
void writeSkipStates(QWidget* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    Display* display = x11->display();
    // winId() creates the native window if the widget has none yet, so there is an id to write to.
    const Window id = static_cast<Window>(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    std::vector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count,
            &remaining, &data) == Success && data) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands over format 32 items as C longs, even where a long has 64 bits, so they
            // are read as unsigned long and not as 32-bit integers.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(values, values + count);
        }
        XFree(data);
    }
    for (const char* name : { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }) {
        const Atom atom = XInternAtom(display, name, False);
        bool present = false;
        for (const Atom existing : atoms)
            present = present || existing == atom;
        if (!present)
            atoms.push_back(atom);
    }
    XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    XFlush(display);
}

class ShowWatcher : public QObject {
public:
    // The widget is the watcher's parent and deletes it, so the bare new in KeepOffTaskbar needs
    // no matching delete.
    explicit ShowWatcher(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow())
                writeSkipStates(window);
        }
        return QObject::eventFilter(watched, event);
    }
};
}

void KeepOffTaskbar(QWidget* window)
{
    new ShowWatcher(window);
}

}
