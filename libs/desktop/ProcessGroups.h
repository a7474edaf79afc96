#pragma once

#include <sys/types.h>

namespace desktop {

// Ending process groups. Only async-signal-safe calls, so that a guardian forked from a program
// with threads can use them. Groups 0 and 1 (the caller's own, every process) are never touched.

// Whether a process of the group still runs. One that has exited no longer counts, although it
// stays listed until its parent collects it; an orphan's is collected by PID 1, which may take
// seconds over it.
bool groupAlive(pid_t group);

// Waits up to ms while the group is alive; true when it has ended.
bool waitForGroup(pid_t group, int ms);

// Asks every process of the group to end (SIGTERM) and kills those still running after graceMs.
void endGroup(pid_t group, int graceMs);

}
