/*
 * Forks real process groups and checks when one counts as alive, how waiting for one turns out,
 * and that ending one reaches its members. The leader's pid is also the group's number, so
 * kill(-group) signals the whole group and kill(group) only its leader. An exited leader stays
 * listed until endingSignal collects it, and several tests look at the group in just that state.
 */
#include "desktop/ProcessGroups.h"

#include "ProcessStat.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

[[noreturn]] void waitForSignals()
{
    // Never returning keeps a forked child from running on into the tests.
    for (;;)
        pause();
}

// A child leading a process group of its own, which waits for signals. With `ignoresTerm` it
// ignores SIGTERM; with `member` it has started a second process of its group. It has done so by
// the time this returns.
pid_t startGroup(bool ignoresTerm, bool member = false)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t leader = fork();
    if (leader == 0) {
        close(ready[0]);
        setpgid(0, 0);
        // Set before the second fork, so the member inherits it.
        if (ignoresTerm)
            signal(SIGTERM, SIG_IGN);
        if (member && fork() == 0)
            waitForSignals();
        // Written last: the byte tells the parent that the group, the ignored signal and the
        // member are in place.
        [[maybe_unused]] const ssize_t written = write(ready[1], "!", 1);
        waitForSignals();
    }
    // Done on both sides, so the group exists whichever process runs first.
    setpgid(leader, leader);
    // With the parent's own write end open, the read would block for good if the child died early.
    // Closed, the read returns 0 and the result is -1, also when fork failed.
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return started ? leader : -1;
}

bool exitedUncollected(pid_t pid)
{
    const auto stat = processStat(pid);
    return stat && stat->State == 'Z';
}

// The signal that ended a child, once it is collected.
int endingSignal(pid_t child)
{
    int status = 0;
    // 0 is no signal's number, so a failed wait or a normal exit cannot match an expected signal.
    if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        return 0;
    return WTERMSIG(status);
}

}

TEST(ProcessGroups, ARunningGroupIsAlive)
{
    const pid_t group = startGroup(false);
    ASSERT_GT(group, 1);
    EXPECT_TRUE(desktop::groupAlive(group));
    EXPECT_FALSE(desktop::waitForGroup(group, 100));
    kill(-group, SIGKILL);
    EXPECT_EQ(endingSignal(group), SIGKILL);
    EXPECT_FALSE(desktop::groupAlive(group));
}

TEST(ProcessGroups, AProcessThatExitedIsNotAliveBeforeItIsCollected)
{
    const pid_t group = startGroup(false);
    ASSERT_GT(group, 1);
    kill(group, SIGTERM);
    ASSERT_TRUE(eventually([&] { return exitedUncollected(group); }));
    // Signal 0 only probes. It still succeeds for an exited process, so it cannot tell a living
    // group from a dead one.
    EXPECT_EQ(kill(-group, 0), 0) << "the exited process is still listed in its group";
    EXPECT_FALSE(desktop::groupAlive(group));
    // A wait of 0 still looks once.
    EXPECT_TRUE(desktop::waitForGroup(group, 0));
    EXPECT_EQ(endingSignal(group), SIGTERM);
}

TEST(ProcessGroups, AGroupLivesOnInAMemberWhenItsLeaderHasExited)
{
    const pid_t group = startGroup(false, true);
    ASSERT_GT(group, 1);
    // Ends the leader alone; the member stays in the group.
    kill(group, SIGKILL);
    ASSERT_TRUE(eventually([&] { return exitedUncollected(group); }));
    EXPECT_TRUE(desktop::groupAlive(group)) << "the member still runs";
    kill(-group, SIGKILL);
    // The orphaned member is not this process's child, so its end can only be watched for, not
    // waited on.
    EXPECT_TRUE(eventually([&] { return !desktop::groupAlive(group); }));
    EXPECT_EQ(endingSignal(group), SIGKILL);
}

TEST(ProcessGroups, TheCallersOwnGroupAndEveryProcessAreNoGroupsToEnd)
{
    // To kill, 0 means the caller's own group and -1 every process it may signal, so neither
    // number may be taken for a group.
    for (const pid_t group : { 0, 1 })
        EXPECT_FALSE(desktop::groupAlive(group)) << group;
}

namespace {
struct EndCase {
    const char* Name;
    bool IgnoresTerm;
    // The signal expected to end the leader; the member is checked only for being gone.
    int EndedBy;
};

const EndCase Ends[] = {
    { "EndsWhenAsked", false, SIGTERM },
    { "KilledAfterTheGrace", true, SIGKILL },
};

class EndGroup : public testing::TestWithParam<EndCase> { };
}

TEST_P(EndGroup, EndsEveryProcessOfTheGroup)
{
    const pid_t group = startGroup(GetParam().IgnoresTerm, true);
    ASSERT_GT(group, 1);
    desktop::endGroup(group, 200);
    EXPECT_EQ(endingSignal(group), GetParam().EndedBy);
    EXPECT_TRUE(eventually([&] { return !desktop::groupAlive(group); })) << "the member still runs";
}

INSTANTIATE_TEST_SUITE_P(Groups, EndGroup, testing::ValuesIn(Ends),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.Name); });
