#pragma once

#include "exhibition/SessionLimits.h"

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

#include <vector>

namespace exhibition {

// The bounds of one session's processes (SessionLimits), so that one session's hog harms no
// other. All its processes together go into a control group of their own, under the server's:
// cgroup v2 when /sys/fs/cgroup is one that offers the memory, pids and cpu controllers, else the
// v1 memory, pids and cpu hierarchies; its memory (and swap, where the system counts it), its
// processes and its share of the processors' time are bounded there, with the same weight as
// every other session. Each process has rlimits too: its open files and the size of a file it writes; the processes of its
// user when the session has a user of its own (SessionUsers); its address space when no control
// group could be made. The group goes, with anything left in it, when the session does.
class SessionBounds {
public:
    enum class Keeper {
        CgroupV2,
        CgroupV1,
        // No control group could be made: rlimits alone.
        Rlimits,
    };

    SessionBounds(const SessionLimits& limits, bool ownUser);
    ~SessionBounds();
    SessionBounds(const SessionBounds&) = delete;
    SessionBounds& operator=(const SessionBounds&) = delete;

    // Makes the control group `name` (a name no other session has) and bounds it; what keeps the
    // bounds from now on.
    Keeper Make(const QString& name);
    // In a child before it runs its program, still as root: joins the group and sets the rlimits;
    // ends the child (126) when it cannot. Only async-signal-safe calls.
    void Enter() const;
    // Ends whatever is left in the group and removes it.
    void Remove();

    // What bounds each session on this machine, in French, for the server's log.
    static QString Describe(const SessionLimits& limits, Keeper keeper, bool ownUser);
    // Removes the empty groups that sessions of a server that did not end left behind.
    static void RemoveStale();

private:
    void setRlimits(bool memoryGroup);

    SessionLimits m_limits;
    bool m_ownUser { false };
    Keeper m_keeper { Keeper::Rlimits };
    // The group's folders, one per hierarchy, and the files a process joins it by.
    std::vector<QString> m_groups;
    std::vector<QByteArray> m_joins;
    struct Rlimit {
        int resource { 0 };
        rlim_t most { 0 };
    };
    std::vector<Rlimit> m_rlimits;
};

}
