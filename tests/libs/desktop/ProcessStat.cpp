/*
 * Reads a process's state, parent and group from Linux's /proc, which shows what kill cannot: that
 * a process has exited but is not collected. childOf searches the same records for a parent, and
 * eventually repeats such checks until they hold.
 */
#include "ProcessStat.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

std::optional<ProcessStat> processStat(pid_t pid)
{
    // A process that is gone has no such file; the failed open then makes getline fail.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(file, text))
        return std::nullopt;
    // The name in parentheses may hold spaces: the fields are read after the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    // From "12 (a b) S 1 12" the stream holds " S 1 12": state S, parent 1, group 12.
    ProcessStat stat;
    fields >> stat.State >> stat.Parent >> stat.Group;
    return stat;
}

pid_t childOf(pid_t parent)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Names with anything but digits are no processes, and stol would throw on some of them.
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (const auto stat = processStat(pid); stat && stat->Parent == parent)
            return pid;
    }
    return 0;
}

bool eventually(const std::function<bool()>& check)
{
    // The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!check()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
