/*
 * Starts shells, with or without a background member, and ends them in three ways: at once, after
 * a grace counted by the event loop, and by waiting for helpers whose leader is already gone. Each
 * test notes the group's number while the child still runs, because QProcess reports a process id
 * of 0 once it has finished. It then checks which signal ended the leader, or that the helpers had
 * to be killed, and that nothing of the group is left.
 */
#include "desktop/GroupEnding.h"

#include "desktop/ProcessGroups.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// What a child that leads a group runs, and who of it ignores SIGTERM.
enum class Member { None, Plain };

struct Child {
    bool leaderIgnoresTerm { false };
    Member member { Member::None };
    bool ownGroup { true };
};

// Starts a shell that says "ready" once its member (a sleep in the background) runs; without a
// member, the shell becomes the sleep.
std::unique_ptr<QProcess> start(const Child& child)
{
    auto process = std::make_unique<QProcess>();
    // Runs in the child between fork and exec, so the group exists before the shell does anything.
    if (child.ownGroup)
        process->setChildProcessModifier([] { setpgid(0, 0); });
    // An ignored signal stays ignored across fork and exec, so the trap also covers the sleep,
    // whether the shell becomes it or starts it in the background.
    QString script = child.leaderIgnoresTerm ? QStringLiteral("trap '' TERM; ") : QString();
    script += child.member == Member::Plain ? QStringLiteral("sleep 300 & echo ready; wait")
                                            : QStringLiteral("echo ready; exec sleep 300");
    process->start(QStringLiteral("sh"), { QStringLiteral("-c"), script });
    if (!process->waitForStarted())
        return nullptr;
    // A signal sent before "ready" could arrive before the trap is set or the member exists. Ten
    // seconds without output gives up with null.
    while (!process->readAllStandardOutput().contains("ready"))
        if (!process->waitForReadyRead(10000))
            return nullptr;
    return process;
}

// Gives 0 for a child that stayed in the tests' own group, since its process id names no group.
pid_t groupOf(const QProcess& process, const Child& child)
{
    return child.ownGroup ? static_cast<pid_t>(process.processId()) : 0;
}

struct NowCase {
    const char* name;
    Child child;
    bool wholeGroup;
    // The expected result: true when the first signal was enough, false when something had to be
    // killed.
    bool endsWhenAsked;
    // Concerns the leader alone. It can be SIGTERM although the result is false, when only the
    // member had to be killed.
    int leaderEndedBy;
};

// The third and fourth cases start the same child. Asked alone, the shell dies of SIGTERM while
// its sleep runs on and must be killed; asked as a whole group, both end by themselves.
const NowCase NowCases[] = {
    { "ALeaderThatEndsWhenAsked", { false, Member::None }, false, true, SIGTERM },
    { "ALeaderThatIgnoresTheAskIsKilled", { true, Member::None }, false, false, SIGKILL },
    { "AMemberTheLeaderLeftBehindIsKilled", { false, Member::Plain }, false, false, SIGTERM },
    { "TheWholeGroupAskedEndsByItself", { false, Member::Plain }, true, true, SIGTERM },
    { "ALeaderOfNoGroupIsKilledAlone", { true, Member::None, false }, false, false, SIGKILL },
};

class EndGroupNow : public testing::TestWithParam<NowCase> { };

}

TEST_P(EndGroupNow, LeavesNothingOfTheGroupRunning)
{
    const NowCase& test = GetParam();
    const auto process = start(test.child);
    ASSERT_TRUE(process);
    const pid_t group = groupOf(*process, test.child);
    EXPECT_EQ(desktop::EndGroupNow(*process, group, { SIGTERM, test.wholeGroup, 300 }), test.endsWhenAsked);
    EXPECT_EQ(process->state(), QProcess::NotRunning) << "the leader is collected";
    // QProcess reports death by a signal as CrashExit, with the signal's number as the exit code.
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(process->exitCode(), test.leaderEndedBy);
    if (group > 0) {
        EXPECT_TRUE(desktop::waitForGroup(group, 10000)) << "a member still runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Children, EndGroupNow, testing::ValuesIn(NowCases),
    [](const testing::TestParamInfo<NowCase>& info) { return std::string(info.param.name); });

TEST(EndGroupLater, KillsTheGroupOnceTheGraceIsOver)
{
    const Child child { true, Member::Plain };
    const auto process = start(child);
    ASSERT_TRUE(process);
    const pid_t group = groupOf(*process, child);
    QObject context;
    // Attached before the ending begins, so the signal cannot be missed.
    QSignalSpy finished(process.get(), &QProcess::finished);
    desktop::EndGroupLater(*process, group, { SIGTERM, false, 200 }, &context);
    EXPECT_EQ(process->state(), QProcess::Running) << "the wait is the event loop's";
    // qWaitFor runs the event loop, which the delayed kill depends on; a plain sleep would leave
    // the child running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_EQ(process->exitCode(), SIGKILL);
    EXPECT_TRUE(desktop::waitForGroup(group, 10000)) << "the member still runs";
}

TEST(AwaitGroupOrKill, KillsTheHelpersALeaderLeft)
{
    const Child child { false, Member::Plain };
    const auto process = start(child);
    ASSERT_TRUE(process);
    const pid_t group = groupOf(*process, child);
    // Kills the shell alone. Once it is collected, the group consists of the orphaned sleep.
    process->kill();
    ASSERT_TRUE(process->waitForFinished());
    EXPECT_FALSE(desktop::AwaitGroupOrKill(group, 100)) << "the sleep had to be killed";
    EXPECT_TRUE(desktop::waitForGroup(group, 10000));
    EXPECT_TRUE(desktop::AwaitGroupOrKill(group, 100)) << "nothing is left to kill";
}
