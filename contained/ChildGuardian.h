#pragma once

#include "desktop/PipeGuardian.h"

#include <sys/types.h>

namespace contained {

// A pipe guardian that outlives the runner: if the runner dies without standing it down (even by
// SIGKILL, which no handler sees), it ends every process group it was told about, the last told
// first, each with SIGTERM and then SIGKILL after a grace period. The piece is told last, so it
// goes first and its own helpers can still use the nested display meanwhile.
class ChildGuardian {
public:
    bool Start();
    void WatchGroup(pid_t group);
    // The group has ended by itself: its number may be another's by the time the runner dies.
    void ForgetGroup(pid_t group);
    // Everything was ended in order: the guardian leaves without touching anything.
    void StandDown();

private:
    desktop::PipeGuardian m_guardian;
};

}
