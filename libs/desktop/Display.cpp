#include "desktop/Display.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {
bool onX11()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || std::strncmp(platform, "xcb", 3) == 0;
}

// The platforms without a screen that tests run the windows on; any other is replaced by X11.
bool headless(const char* platform)
{
    return std::strcmp(platform, "offscreen") == 0 || std::strcmp(platform, "minimal") == 0;
}
}

bool prepareDisplay(const char* programName)
{
    // Window positions, cursor moves, window shapes and display modes all need X11, also under
    // XWayland: a platform inherited from a Wayland session would abort the program.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); !platform || !headless(platform))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The pieces lay themselves out in device pixels and check the desktop's own dots per inch.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");

    if (!onX11())
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s : impossible d'ouvrir l'affichage X « %s ».\n", programName,
            name && *name ? name : "(DISPLAY non défini)");
        return false;
    }
    XCloseDisplay(display);
    return true;
}

}
