#include "desktop/PipeGuardian.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace desktop {

namespace {
constexpr int MaxTold = 16;
// A number is sent as its decimal digits followed by NumberEnd.
constexpr char NumberEnd = ';';
// Before a number's digits: the number is taken off the list.
constexpr char ForgetWord = '-';
constexpr char StandDownWord = 'S';
// How long StandDown waits to collect the guardian; it ends at once, but one stuck on a server
// that does not answer must not hold the program.
constexpr int CollectMs = 2000;

// The pipes of armed guardians, closed first thing when the process exits without standing them
// down: other exit work (the toolkit's, after a lost X connection) may take long. A program arms
// one or two.
constexpr int MaxArmed = 4;
int* armedPipes[MaxArmed] = {};

void closeArmedPipes()
{
    for (int*& pipe : armedPipes) {
        if (pipe && *pipe >= 0) {
            close(*pipe);
            *pipe = -1;
        }
        pipe = nullptr;
    }
}

void arm(int* pipe)
{
    // Handlers registered last run first at exit.
    static const bool registered = std::atexit(closeArmedPipes) == 0;
    (void)registered;
    const auto free = std::find(std::begin(armedPipes), std::end(armedPipes), nullptr);
    if (free != std::end(armedPipes))
        *free = pipe;
}

void disarm(int* pipe)
{
    std::replace(std::begin(armedPipes), std::end(armedPipes), pipe, static_cast<int*>(nullptr));
}

// A descriptor moved above the standard streams, which the guardian points elsewhere.
int aboveStandardStreams(int descriptor)
{
    return descriptor >= 0 && descriptor <= 2 ? fcntl(descriptor, F_DUPFD, 3) : descriptor;
}

// Standard input and output from and to /dev/null, standard error kept for what the libraries
// report, and every other descriptor closed but the two given.
void keepOnly(int pipe, int held)
{
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        dup2(nothing, 0);
        dup2(nothing, 1);
        if (nothing > 2)
            close(nothing);
    }
    unsigned next = 3;
    for (const int kept : { std::min(pipe, held), std::max(pipe, held) }) {
        if (kept < static_cast<int>(next))
            continue;
        if (static_cast<unsigned>(kept) > next)
            close_range(next, static_cast<unsigned>(kept) - 1, 0);
        next = static_cast<unsigned>(kept) + 1;
    }
    close_range(next, ~0U, 0);
}

[[noreturn]] void guard(int pipe, int held, const PipeGuardian::Action& action)
{
    // Signals meant for the program must not end it before the program; out of the program's
    // process group and session, a signal or SIGKILL sent to the whole group leaves it to act.
    for (const int signal : { SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE })
        std::signal(signal, SIG_IGN);
    setsid();
    pipe = aboveStandardStreams(pipe);
    held = aboveStandardStreams(held);
    keepOnly(pipe, held);

    long told[MaxTold] = {};
    int count = 0;
    long number = 0;
    bool forget = false;
    bool standDown = false;
    for (;;) {
        char byte = 0;
        const ssize_t got = read(pipe, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != 1)
            break;
        if (byte >= '0' && byte <= '9') {
            number = number * 10 + (byte - '0');
        } else if (byte == ForgetWord) {
            forget = true;
        } else if (byte == NumberEnd) {
            if (forget)
                count = static_cast<int>(std::remove(told, told + count, number) - told);
            else if (count < MaxTold)
                told[count++] = number;
            number = 0;
            forget = false;
        } else if (byte == StandDownWord) {
            standDown = true;
        }
    }
    if (!standDown)
        action(std::span<const long>(told, static_cast<std::size_t>(count)));
    _exit(0);
}
}

PipeGuardian::~PipeGuardian()
{
    closePipe();
}

bool PipeGuardian::Start(Action action, int heldDescriptor)
{
    if (m_pipe >= 0)
        return true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        close(ends[1]);
        guard(ends[0], heldDescriptor, action);
    }
    close(ends[0]);
    m_pipe = ends[1];
    m_pid = pid;
    arm(&m_pipe);
    return true;
}

void PipeGuardian::Tell(long number)
{
    char record[32];
    const int length = std::snprintf(record, sizeof record, "%ld%c", number, NumberEnd);
    send(record, length);
}

void PipeGuardian::Forget(long number)
{
    char record[32];
    const int length = std::snprintf(record, sizeof record, "%c%ld%c", ForgetWord, number, NumberEnd);
    send(record, length);
}

void PipeGuardian::StandDown()
{
    if (m_pipe < 0)
        return;
    send(&StandDownWord, 1);
    closePipe();
    for (int waited = 0; waited < CollectMs; waited += 10) {
        const pid_t done = waitpid(m_pid, nullptr, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR))
            break;
        usleep(10000);
    }
    m_pid = -1;
}

void PipeGuardian::send(const char* bytes, int length)
{
    while (m_pipe >= 0 && length > 0) {
        const ssize_t written = write(m_pipe, bytes, static_cast<std::size_t>(length));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<int>(written);
    }
}

void PipeGuardian::closePipe()
{
    if (m_pipe < 0)
        return;
    disarm(&m_pipe);
    close(m_pipe);
    m_pipe = -1;
}

}
