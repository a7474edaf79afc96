#include "desktop/ProcessGroups.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

namespace {
constexpr int PollMs = 20;

const char* skipSpaces(const char* text)
{
    while (*text == ' ')
        ++text;
    return text;
}

const char* skipField(const char* text)
{
    while (*text && *text != ' ')
        ++text;
    return skipSpaces(text);
}

// Reads a process's "<pid>/stat" under /proc: "pid (name) state ppid pgrp ...". The name may hold
// spaces and parentheses, so the fields are read after the last ')'.
bool runsInGroup(int proc, const char* pid, pid_t group)
{
    char path[300];
    const std::size_t length = std::strlen(pid);
    if (length + sizeof "/stat" > sizeof path)
        return false;
    std::memcpy(path, pid, length);
    std::memcpy(path + length, "/stat", sizeof "/stat");
    const int file = openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char stat[512];
    const ssize_t got = read(file, stat, sizeof stat - 1);
    close(file);
    if (got <= 0)
        return false;
    stat[got] = '\0';
    const char* nameEnd = std::strrchr(stat, ')');
    if (!nameEnd)
        return false;
    const char* state = skipSpaces(nameEnd + 1);
    // Z: exited, waiting to be collected; X: being collected.
    if (*state == 'Z' || *state == 'X' || *state == 'x')
        return false;
    const char* processGroup = skipField(skipField(state));
    long value = 0;
    for (; *processGroup >= '0' && *processGroup <= '9'; ++processGroup)
        value = value * 10 + (*processGroup - '0');
    return value == group;
}

// Whether a process listed under /proc runs in the group. Where /proc cannot be read, a group
// with members counts as running.
bool runningMemberListed(pid_t group)
{
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return true;
    alignas(dirent64) char entries[4096];
    bool found = false;
    ssize_t got = 0;
    while (!found && (got = getdents64(proc, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; !found && at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                found = runsInGroup(proc, entry->d_name, group);
        }
    }
    close(proc);
    return found || got < 0;
}

void pause(int ms)
{
    timespec wait { ms / 1000, (ms % 1000) * 1000000L };
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

long long nowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}
}

bool groupAlive(pid_t group)
{
    if (group <= 1)
        return false;
    if (kill(-group, 0) != 0 && errno != EPERM)
        return false;
    // The group has members, but they may all have exited.
    return runningMemberListed(group);
}

bool waitForGroup(pid_t group, int ms)
{
    // By the clock: on a busy machine each look through /proc takes a while of its own.
    const long long deadline = nowMs() + ms;
    while (groupAlive(group)) {
        if (nowMs() >= deadline)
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
