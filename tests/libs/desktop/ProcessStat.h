#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>

// What the tests read of a process in /proc/<pid>/stat.
struct ProcessStat {
    char State = 0; // 'Z' once it has exited and waits to be collected
    pid_t Parent = 0;
    pid_t Group = 0;
};

// Nothing once the process is gone.
std::optional<ProcessStat> processStat(pid_t pid);

// The child of a process, or 0 while it has none.
pid_t childOf(pid_t parent);

// Tries the check until it holds, or until a deadline long enough for a loaded machine.
bool eventually(const std::function<bool()>& check);
