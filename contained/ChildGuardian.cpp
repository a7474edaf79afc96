#include "contained/ChildGuardian.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace contained {

namespace {
constexpr int MaxGroups = 16;
constexpr char GroupWord = 'g';
constexpr char StandDownWord = 'd';

bool groupAlive(pid_t group)
{
    return kill(-group, 0) == 0 || errno == EPERM;
}

void endGroup(pid_t group)
{
    kill(-group, SIGTERM);
    // Two seconds in steps of 20 ms.
    for (int step = 0; step < 100 && groupAlive(group); ++step)
        usleep(20000);
    kill(-group, SIGKILL);
}

// Runs in the forked child: only async-signal-safe calls, since the runner may have threads.
[[noreturn]] void watch(int pipe)
{
    // Signals meant for the runner (a Ctrl+C in its terminal, a kill of its group) must not end
    // the guardian before the runner's own end shows.
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    setpgid(0, 0);
    if (pipe > 0)
        close_range(0, static_cast<unsigned>(pipe) - 1, 0);
    close_range(static_cast<unsigned>(pipe) + 1, ~0U, 0);

    pid_t groups[MaxGroups] = {};
    int count = 0;
    long value = 0;
    bool standDown = false;
    for (;;) {
        char byte = 0;
        const ssize_t got = read(pipe, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            break;
        if (byte >= '0' && byte <= '9') {
            value = value * 10 + (byte - '0');
        } else if (byte == GroupWord) {
            if (count < MaxGroups && value > 1)
                groups[count++] = static_cast<pid_t>(value);
            value = 0;
        } else if (byte == StandDownWord) {
            standDown = true;
        }
    }
    if (!standDown) {
        for (int i = count - 1; i >= 0; --i)
            endGroup(groups[i]);
    }
    _exit(0);
}
}

ChildGuardian::~ChildGuardian()
{
    // Closing without standing down is the signal to end everything.
    if (m_pipe >= 0)
        close(m_pipe);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

bool ChildGuardian::Start()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0)
        watch(ends[0]);
    close(ends[0]);
    m_pipe = ends[1];
    m_pid = pid;
    return true;
}

void ChildGuardian::WatchGroup(pid_t group)
{
    send(GroupWord, group);
}

void ChildGuardian::StandDown()
{
    if (m_pipe < 0)
        return;
    send(StandDownWord, 0);
    close(m_pipe);
    m_pipe = -1;
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void ChildGuardian::send(char kind, long value)
{
    if (m_pipe < 0)
        return;
    char record[32];
    const int length = kind == GroupWord ? std::snprintf(record, sizeof record, "%ld%c", value, kind)
                                         : std::snprintf(record, sizeof record, "%c", kind);
    const char* next = record;
    int left = length;
    while (left > 0) {
        const ssize_t written = write(m_pipe, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        next += written;
        left -= static_cast<int>(written);
    }
}

}
