#pragma once

#include <QProcess>

#include <csignal>
#include <sys/types.h>

class QObject;

namespace desktop {

// Ending a child and the process group it leads: ask, give it a grace period, then kill whatever
// of the group is left. The blocking form holds the caller (for destructors and orderly
// shutdowns); the later form leaves the waiting to the event loop, and the leader's `finished`
// tells the rest. A group of 0 or less means the leader alone, for a child that leads none; the
// caller's own group is never touched.
struct GroupEnding {
    // What the leader is asked to end with: SIGTERM, or SIGINT for a program that finishes its
    // file on Ctrl+C.
    int signal { SIGTERM };
    // The signal goes to every process of the group, woken first by SIGCONT, rather than to the
    // leader alone, which ends the rest in its own way.
    bool wholeGroup { false };
    int graceMs { 5000 };
};

// Asks, waits up to the grace period for the leader, kills what is left of the group and collects
// the leader. True when nothing had to be killed.
bool EndGroupNow(QProcess& leader, pid_t group, const GroupEnding& how);

// Asks now; once the grace period is over, kills what is left of the group, unless `context` has
// gone by then.
void EndGroupLater(QProcess& leader, pid_t group, const GroupEnding& how, QObject* context);

// Gives a group whose leader has gone (the helpers it left, such as a guardian giving a display
// back) up to `graceMs` to end, then kills what is left. True when nothing had to be killed.
bool AwaitGroupOrKill(pid_t group, int graceMs);

}
