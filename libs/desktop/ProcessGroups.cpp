#include "desktop/ProcessGroups.h"

#include <cerrno>
#include <csignal>
#include <ctime>

namespace desktop {

namespace {
constexpr int PollMs = 20;

void pause(int ms)
{
    timespec wait { ms / 1000, (ms % 1000) * 1000000L };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
}

bool groupAlive(pid_t group)
{
    return group > 1 && (kill(-group, 0) == 0 || errno == EPERM);
}

bool waitForGroup(pid_t group, int ms)
{
    for (int waited = 0; groupAlive(group); waited += PollMs) {
        if (waited >= ms)
            return false;
        pause(PollMs);
    }
    return true;
}

void endGroup(pid_t group, int graceMs)
{
    if (group <= 1)
        return;
    kill(-group, SIGTERM);
    if (!waitForGroup(group, graceMs))
        kill(-group, SIGKILL);
}

}
