#include "desktop/PipeGuardian.h"

#include "ProcessStat.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// How the watched program ends: on its own (standing the guardian down or not), or by a signal
// sent to its whole process group and to the guardian as well.
struct EndingCase {
    const char* Name;
    bool StandsDown;
    int Signal; // 0: the program exits by itself
    const char* Reported;
};

// The guardian's action reports, on the descriptor it holds, the numbers it was told and whether
// the descriptors of the program's it was not asked to hold are closed in it.
constexpr char Acted[] = "7 1234 42 closed";

const EndingCase Endings[] = {
    { "StoodDown", true, 0, "" },
    { "Exits", false, 0, Acted },
    { "GroupKilled", false, SIGKILL, Acted },
    { "GroupTerminated", false, SIGTERM, Acted },
    { "GroupInterrupted", false, SIGINT, Acted },
    { "GroupHungUp", false, SIGHUP, Acted },
};

void writeAll(int descriptor, const std::string& text)
{
    [[maybe_unused]] const ssize_t written = write(descriptor, text.data(), text.size());
}

[[noreturn]] void runProgram(const EndingCase& ending, int report, int ready)
{
    // A group of its own, so that a signal to the group reaches it and its guardian alone.
    setpgid(0, 0);
    // Descriptors of the program's on either side of the ones the guardian keeps.
    const int unrelated = open("/dev/null", O_RDONLY);
    const int unrelatedHigh = fcntl(unrelated, F_DUPFD, 100);
    desktop::PipeGuardian guardian;
    const bool started = guardian.Start(
        [report, unrelated, unrelatedHigh](std::span<const long> told) {
            std::string text;
            for (const long number : told)
                text += std::to_string(number) + ' ';
            const bool closed = fcntl(unrelated, F_GETFD) < 0 && fcntl(unrelatedHigh, F_GETFD) < 0;
            writeAll(report, text + (closed ? "closed" : "open"));
        },
        report);
    if (!started)
        _exit(2);
    close(report);
    // More numbers than the guardian keeps at once come and go before the last ones: each one
    // forgotten leaves room for another.
    for (long number = 100; number < 140; ++number) {
        guardian.Tell(number);
        guardian.Forget(number);
    }
    guardian.Tell(7);
    guardian.Tell(5);
    guardian.Tell(1234);
    guardian.Forget(5);
    guardian.Tell(42);
    writeAll(ready, "!");
    if (ending.StandsDown)
        guardian.StandDown();
    if (ending.Signal == 0)
        std::exit(0);
    for (;;)
        pause();
}

// Everything written on the descriptor until every writer has closed it.
std::string readToEnd(int descriptor)
{
    std::string text;
    pollfd watched { descriptor, POLLIN, 0 };
    char buffer[256];
    while (poll(&watched, 1, 30000) == 1) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

class PipeGuardianEnding : public testing::TestWithParam<EndingCase> { };

}

TEST_P(PipeGuardianEnding, ActsUnlessStoodDown)
{
    const EndingCase& ending = GetParam();
    int report[2];
    int ready[2];
    ASSERT_EQ(pipe(report), 0);
    ASSERT_EQ(pipe(ready), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        close(report[0]);
        close(ready[0]);
        runProgram(ending, report[1], ready[1]);
    }
    close(report[1]);
    close(ready[1]);
    setpgid(program, program);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the program did not start its guardian";
    close(ready[0]);

    if (ending.Signal != 0) {
        pid_t guardian = 0;
        // Once out of the program's group it ignores the signals meant for the program.
        ASSERT_TRUE(eventually([&] {
            guardian = childOf(program);
            const auto stat = processStat(guardian);
            return guardian != 0 && stat && stat->Group == guardian;
        })) << "the guardian did not leave the program's process group";
        if (ending.Signal != SIGKILL)
            kill(guardian, ending.Signal);
        kill(-program, ending.Signal);
    }

    EXPECT_EQ(readToEnd(report[0]), ending.Reported);
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    if (ending.Signal != 0)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.Signal);
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Endings, PipeGuardianEnding, testing::ValuesIn(Endings),
    [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.Name); });
