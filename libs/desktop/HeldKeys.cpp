#include "desktop/HeldKeys.h"

#include <X11/Xlib.h>

namespace desktop {

QSet<quint32> HeldKeys()
{
    QSet<quint32> held;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return held;
    // One bit a key code, eight key codes a byte.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XCloseDisplay(display);
    for (quint32 code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8)))
            held.insert(code);
    }
    return held;
}

}
