#include "desktop/Display.h"

#include <X11/Xlib.h>
#include <langinfo.h>

#include <clocale>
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
    // The French titles go to the X server in the locale's encoding: without a UTF-8 locale (a
    // kiosk or a service started with no LANG) they would arrive garbled. Only the encoding is
    // set; the rest of the locale stays the user's.
    setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setenv(std::getenv("LC_ALL") ? "LC_ALL" : "LC_CTYPE", "C.UTF-8", 1);
    setlocale(LC_CTYPE, "C");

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
