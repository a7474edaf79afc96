/*
 * Walks the window manager's stacking list from the top down and stops at the first window whose
 * process id differs from ours and whose class matches. The list and each process id are read as
 * window properties, over an X connection opened for this one call.
 */
#include "desktop/OtherRunWindow.h"

#include <QList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace desktop {

namespace {

// A property of 32-bit items (windows, cardinals) of a window; empty when it is not set.
QList<unsigned long> longs(Display* display, Window window, const char* name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual,
            &format, &count, &after, &data)
            == Success
        && actual == type && format == 32) {
        // Xlib hands back format 32 items as an array of C longs, 8 bytes each on 64-bit Linux, so
        // reading them as 32-bit integers would split the values.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items.append(values[i]);
    }
    // Xlib can allocate data even when the type or format did not match, so it is freed outside
    // the check.
    if (data)
        XFree(data);
    return items;
}

bool hasClass(Display* display, Window window, const QByteArray& windowClass)
{
    XClassHint hint {};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool same = hint.res_class && windowClass == hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return same;
}

}

std::uint32_t TopWindowOfOtherRun(const QByteArray& windowClass)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const QList<unsigned long> stacking = longs(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    std::uint32_t found = 0;
    // Listed from the bottom up.
    for (auto window = stacking.crbegin(); window != stacking.crend() && !found; ++window) {
        const QList<unsigned long> pid = longs(display, *window, "_NET_WM_PID", XA_CARDINAL);
        // A window without _NET_WM_PID is passed over: it cannot be told from one of our own.
        if (!pid.isEmpty() && pid.first() != static_cast<unsigned long>(getpid()) && hasClass(display, *window, windowClass))
            found = static_cast<std::uint32_t>(*window);
    }
    XCloseDisplay(display);
    return found;
}

}
