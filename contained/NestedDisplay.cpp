#include "contained/NestedDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace contained {

namespace {
Display* open(const QString& display)
{
    return XOpenDisplay(display.toLocal8Bit().constData());
}
}

bool DisplayOpens(const QString& display)
{
    Display* connection = open(display);
    if (!connection)
        return false;
    XCloseDisplay(connection);
    return true;
}

bool SetResources(const QString& display, const QByteArray& resources)
{
    Display* connection = open(display);
    if (!connection)
        return false;
    XChangeProperty(connection, RootWindow(connection, 0), XA_RESOURCE_MANAGER, XA_STRING, 8,
        PropModeReplace, reinterpret_cast<const unsigned char*>(resources.constData()),
        static_cast<int>(resources.size()));
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool ClientWindowsShown(const QString& display)
{
    Display* connection = open(display);
    if (!connection)
        return false;
    const Atom clients = XInternAtom(connection, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool shown = XGetWindowProperty(connection, RootWindow(connection, 0), clients, 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &after, &data)
            == Success
        && type == XA_WINDOW && items > 0;
    if (data)
        XFree(data);
    XCloseDisplay(connection);
    return shown;
}

bool WindowManagerRunning(const QString& display)
{
    Display* connection = open(display);
    if (!connection)
        return false;
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(connection, RootWindow(connection, 0), check, 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &after, &data)
            == Success
        && type == XA_WINDOW && items == 1;
    if (data)
        XFree(data);
    XCloseDisplay(connection);
    return found;
}

}
