#include "desktop/DisplayGuardian.h"

#include <X11/Xlib.h>

#include <unistd.h>

namespace desktop {

namespace {
constexpr int RestoreAttempts = 20;
constexpr useconds_t RetryWaitUs = 50000;

void restore(const DisplayConfiguration& saved)
{
    // A connection of its own made now, so that it knows the screen as it is; a lost X server
    // leaves nothing to restore.
    XSetIOErrorHandler([](Display*) -> int { _exit(0); });
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // The server may still be busy with the program's end: a refused change is tried again.
    for (int attempt = 0; attempt < RestoreAttempts && !RestoreDisplayConfiguration(saved, display); ++attempt)
        usleep(RetryWaitUs);
    XCloseDisplay(display);
}
}

bool DisplayGuardian::Start(const DisplayConfiguration& saved, int heldDescriptor)
{
    return m_guardian.Start([saved](std::span<const long>) { restore(saved); }, heldDescriptor);
}

void DisplayGuardian::StandDown()
{
    m_guardian.StandDown();
}

}
