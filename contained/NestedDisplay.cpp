/*
 * Reads or sets a property on an X server's root window, each call over a connection of its own,
 * so no state is kept between calls and an unreachable server yields false.
 */
#include "contained/NestedDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace contained {

namespace {
Display* open(const QString& display)
{
    return XOpenDisplay(display.toLocal8Bit().constData());
}

// How many windows a property of the first root window lists: 0 when it is not set or the server
// cannot be reached.
unsigned long rootWindowList(const QString& display, const char* property)
{
    Display* connection = open(display);
    if (!connection)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of 1 reads at most one 32-bit item: a list of five windows gives 1, enough for the
    // callers' tests above zero. An unset property leaves the type None.
    const bool read = XGetWindowProperty(connection, RootWindow(connection, 0), XInternAtom(connection, property, False),
                          0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data)
            == Success
        && type == XA_WINDOW;
    // Xlib may allocate data even when no items match, so this does not depend on `read`.
    if (data)
        XFree(data);
    XCloseDisplay(connection);
    return read ? items : 0;
}
}

bool SetResources(const QString& display, const QByteArray& resources)
{
    Display* connection = open(display);
    if (!connection)
        return false;
    XChangeProperty(connection, RootWindow(connection, 0), XA_RESOURCE_MANAGER, XA_STRING, 8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.constData()),
        static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so programs started after the return find it.
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool ClientWindowsShown(const QString& display)
{
    return rootWindowList(display, "_NET_CLIENT_LIST") > 0;
}

bool WindowManagerRunning(const QString& display)
{
    return rootWindowList(display, "_NET_SUPPORTING_WM_CHECK") > 0;
}

}
