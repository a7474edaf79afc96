/*
 * Claims a name for one client per X display by owning a selection of that name on a private
 * connection, which stays open for as long as the claim is held.
 */
#include "desktop/SingleInstance.h"

#include <X11/Xlib.h>

namespace desktop {

SingleInstance::~SingleInstance()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool SingleInstance::Claim(const char* name)
{
    if (m_display)
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return true;
    const Atom selection = XInternAtom(display, name, False);
    const Window owner = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent,
        InputOnly, CopyFromParent, 0, nullptr);
    // The look and the take are one step for every other client.
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, selection) == None;
    if (free)
        XSetSelectionOwner(display, selection, owner, CurrentTime);
    XUngrabServer(display);
    // XSync sends the buffered requests and waits until the server has handled them, so the
    // ownership is settled before the claim is reported.
    XSync(display, False);
    if (!free) {
        XCloseDisplay(display);
        return false;
    }
    m_display = display;
    return true;
}

int SingleInstance::Descriptor() const
{
    return m_display ? ConnectionNumber(m_display) : -1;
}

}
