#pragma once

#include <sys/types.h>

namespace contained {

// A small process of its own that outlives the runner: if the runner dies without standing it
// down (even by SIGKILL, which no handler sees), it ends every process group it was told about,
// the last told first, each with SIGTERM and then SIGKILL after a grace period. The piece is told
// last, so it goes first and its own helpers can still use the nested display meanwhile.
class ChildGuardian {
public:
    ChildGuardian() = default;
    ChildGuardian(const ChildGuardian&) = delete;
    ChildGuardian& operator=(const ChildGuardian&) = delete;
    ~ChildGuardian();

    bool Start();
    void WatchGroup(pid_t group);
    // Everything was ended in order: the guardian leaves without touching anything.
    void StandDown();

private:
    void send(char kind, long value);

    int m_pipe { -1 };
    pid_t m_pid { -1 };
};

}
