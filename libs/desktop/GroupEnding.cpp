/*
 * Ends a child process and, where it leads one, its whole process group: first with the chosen
 * signal, then with SIGKILL for what remains after the grace time. EndGroupNow() blocks while it
 * waits, whereas EndGroupLater() leaves the second step to a timer on the event loop.
 */
#include "desktop/GroupEnding.h"

#include "desktop/ProcessGroups.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace desktop {

namespace {
// A group that is somebody else's to end: none, every process, or the caller's own.
bool ownsNoGroup(pid_t group)
{
    // kill() with -1 would signal every process it may reach, and with 0 the caller's own group.
    return group <= 1 || group == getpgrp();
}

void ask(QProcess& leader, pid_t group, const GroupEnding& how)
{
    if (how.wholeGroup && !ownsNoGroup(group)) {
        kill(-group, how.signal);
        // A stopped process cannot act on the signal until it is continued.
        kill(-group, SIGCONT);
    } else if (leader.state() != QProcess::NotRunning) {
        kill(static_cast<pid_t>(leader.processId()), how.signal);
    }
}

void killLeft(QProcess& leader, pid_t group)
{
    if (!ownsNoGroup(group))
        kill(-group, SIGKILL);
    else if (leader.state() != QProcess::NotRunning)
        leader.kill();
}
}

bool EndGroupNow(QProcess& leader, pid_t group, const GroupEnding& how)
{
    ask(leader, group, how);
    bool asked = true;
    if (leader.state() != QProcess::NotRunning && !leader.waitForFinished(how.graceMs)) {
        killLeft(leader, group);
        leader.waitForFinished(how.graceMs);
        asked = false;
    }
    // Members of the group can outlive their leader.
    if (!ownsNoGroup(group) && groupAlive(group)) {
        kill(-group, SIGKILL);
        asked = false;
    }
    return asked;
}

void EndGroupLater(QProcess& leader, pid_t group, const GroupEnding& how, QObject* context)
{
    ask(leader, group, how);
    // The timer is dropped if `context` is destroyed first, and the QPointer turns null if the
    // leader is.
    QTimer::singleShot(how.graceMs, context, [process = QPointer<QProcess>(&leader), group] {
        if (!ownsNoGroup(group)) {
            if (groupAlive(group))
                kill(-group, SIGKILL);
        } else if (process && process->state() != QProcess::NotRunning) {
            process->kill();
        }
    });
}

bool AwaitGroupOrKill(pid_t group, int graceMs)
{
    if (ownsNoGroup(group) || waitForGroup(group, graceMs))
        return true;
    kill(-group, SIGKILL);
    return false;
}

}
