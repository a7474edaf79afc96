#pragma once

#include <sys/types.h>

#include <functional>
#include <span>

namespace desktop {

// A forked process that acts for the program when the program ends without standing it down: by
// a signal, a crash, a lost X connection or SIGKILL, which no handler sees. The program keeps the
// writing end of a pipe; when the pipe closes without the stand-down word, the guardian acts. It
// runs in a session of its own and ignores the signals meant for the program, so that a signal or
// SIGKILL sent to the program's whole process group leaves it to act, and it keeps none of the
// program's descriptors but the one it is asked to hold: an inherited copy of the program's X
// connection would keep the program's windows on the screen after the program is gone.
class PipeGuardian {
public:
    // What the guardian does, given the numbers the program told it, in the order told. It runs in
    // the forked guardian, where a program with threads leaves only async-signal-safe calls safe.
    using Action = std::function<void(std::span<const long> told)>;

    PipeGuardian() = default;
    PipeGuardian(const PipeGuardian&) = delete;
    PipeGuardian& operator=(const PipeGuardian&) = delete;
    // Leaves the guardian armed: the pipe closes and the guardian acts.
    ~PipeGuardian();

    // heldDescriptor, when given, stays open in the guardian until it ends (a claim that must last
    // until the guardian's work is done). True when the guardian runs.
    bool Start(Action action, int heldDescriptor = -1);
    // A number for the action; sixteen at a time are kept, the first told.
    void Tell(long number);
    // A number told before that the action no longer needs (a process group that has ended), which
    // leaves room for another: a program that starts processes one after the other for days tells
    // the guardian of each.
    void Forget(long number);
    // The program has done the work itself: the guardian ends without acting, and is collected.
    void StandDown();

private:
    void send(const char* bytes, int length);
    void closePipe();

    int m_pipe { -1 };
    pid_t m_pid { -1 };
};

}
