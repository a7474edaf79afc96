// Prints the name of the mouse cursor the X display shows now (the cursor theme's name, such as
// "cross" or "pointer"), or "-" when the cursor has no name; exits 1 without a display.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    int status = 1;
    if (cursor) {
        std::printf("%s\n", cursor->name && *cursor->name ? cursor->name : "-");
        XFree(cursor);
        status = 0;
    }
    XCloseDisplay(display);
    return status;
}
