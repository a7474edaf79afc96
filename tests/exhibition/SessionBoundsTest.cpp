#include "exhibition/Confinement.h"
#include "exhibition/SessionBounds.h"
#include "exhibition/SessionUsers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <unistd.h>

// A session's bounds, as the server sets them, on probes run as a session's user: each hog is
// stopped within them and goes through without them.
namespace {
using namespace exhibition;

constexpr int LongestWaitMs = 60000;

// Small, so that the unbounded probes stay small too.
constexpr SessionLimits Small { .memoryBytes = 128LL << 20, .processes = 48, .processors = 0.5, .openFiles = 64, .fileBytes = 1LL << 20 };

// Runs a bash command as a session's user, within `bounds` if given; true when it succeeded.
bool runs(const QString& command, const SessionUser& user, const SessionBounds* bounds)
{
    QProcess process;
    process.setChildProcessModifier([bounds, user] {
        if (bounds)
            bounds->Enter();
        DropRoot(user);
    });
    process.start(QStringLiteral("/bin/bash"), { QStringLiteral("-c"), command });
    process.waitForFinished(LongestWaitMs);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// How many processes run as `uid`.
int processesOf(uid_t uid)
{
    QProcess listing;
    listing.start(QStringLiteral("pgrep"), { QStringLiteral("-c"), QStringLiteral("-u"), QString::number(uid) });
    listing.waitForFinished();
    return listing.readAllStandardOutput().trimmed().toInt();
}
}

TEST(SessionBounds, StopEachHogOfASession)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a session's bounds are set by a server that runs as root";
    SessionUsers users(1);
    const auto user = users.Take();
    ASSERT_TRUE(user);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid() && GiveToUser(folder.path(), user->User()));
    SessionBounds bounds(Small, true);
    const SessionBounds::Keeper keeper = bounds.Make(QStringLiteral("exhibition-test-%1").arg(getpid()));
    std::printf("%s\n", qPrintable(SessionBounds::Describe(Small, keeper, true)));

    const struct {
        const char* what;
        QString command;
    } hogs[] = {
        { "takes 512 MiB", QStringLiteral("python3 -c 'import sys; b = bytearray(512 << 20); b[::4096] = b\"x\" * len(b[::4096])'") },
        { "starts 100 processes",
            QStringLiteral("python3 -c '\n"
                           "import subprocess\n"
                           "started = []\n"
                           "try:\n"
                           "    for _ in range(100):\n"
                           "        started.append(subprocess.Popen([\"sleep\", \"30\"]))\n"
                           "finally:\n"
                           "    for process in started:\n"
                           "        process.kill()\n"
                           "'") },
        { "opens 200 files", QStringLiteral("python3 -c 'files = [open(\"/dev/null\") for _ in range(200)]'") },
        { "writes a 2 MiB file", QStringLiteral("head -c %1 /dev/zero > %2/big").arg(2 << 20).arg(folder.path()) },
    };
    for (const auto& hog : hogs) {
        EXPECT_FALSE(runs(hog.command, user->User(), &bounds)) << hog.what << ", bounded";
        EXPECT_TRUE(runs(hog.command, user->User(), nullptr)) << hog.what << ", unbounded";
    }
    // Within the bounds, an ordinary program runs.
    EXPECT_TRUE(runs(QStringLiteral("python3 -c 'b = bytearray(16 << 20)' && ls / > /dev/null"), user->User(), &bounds));

    if (keeper == SessionBounds::Keeper::Rlimits)
        return;
    // Its processes are in its group; what it leaves running goes with the group.
    EXPECT_TRUE(runs(QStringLiteral("grep -q exhibition-test-%1 /proc/self/cgroup").arg(getpid()), user->User(), &bounds));
    ASSERT_TRUE(runs(QStringLiteral("setsid sleep 120 < /dev/null > /dev/null 2>&1 &"), user->User(), &bounds));
    ASSERT_TRUE(QTest::qWaitFor([&] { return processesOf(user->User().uid) == 1; }, LongestWaitMs));
    bounds.Remove();
    EXPECT_TRUE(QTest::qWaitFor([&] { return processesOf(user->User().uid) == 0; }, LongestWaitMs));
    for (const QString& hierarchy : { QStringLiteral("memory"), QStringLiteral("pids"), QStringLiteral("cpu"), QString() }) {
        QDir parent(QStringLiteral("/sys/fs/cgroup/") + hierarchy);
        EXPECT_TRUE(parent.entryList({ QStringLiteral("exhibition-test-%1").arg(getpid()) }, QDir::Dirs).isEmpty()) << qPrintable(hierarchy);
    }
}

// Each session has a user of its own, which no account, group or process of the machine has, and
// which is given to another session once its own has gone.
TEST(SessionUsers, GiveEachSessionAUserOfItsOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "sessions run as the server's own user when it is not root";
    SessionUsers users(3);
    std::optional<SessionUsers::Lease> first = users.Take();
    std::optional<SessionUsers::Lease> second = users.Take();
    std::optional<SessionUsers::Lease> third = users.Take();
    ASSERT_TRUE(first && second && third);
    EXPECT_FALSE(users.Take()) << "three places, three users";
    const uid_t uids[] = { first->User().uid, second->User().uid, third->User().uid };
    for (const uid_t uid : uids) {
        EXPECT_GE(uid, SessionUsers::FirstUser);
        EXPECT_FALSE(SessionUsers::UsedElsewhere(uid)) << uid;
    }
    EXPECT_NE(uids[0], uids[1]);
    EXPECT_NE(uids[1], uids[2]);
    EXPECT_NE(uids[0], uids[2]);
    // The machine's own are used.
    EXPECT_TRUE(SessionUsers::UsedElsewhere(0));
    EXPECT_TRUE(SessionUsers::UsedElsewhere(65534));
    second.reset();
    const auto again = users.Take();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->User().uid, uids[1]);
}

// Two servers on one machine (tests run side by side, say) each get their places' users, never
// the same one.
TEST(SessionUsers, ServersSideBySideEachGetTheirOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "sessions run as the server's own user when it is not root";
    SessionUsers one(1);
    SessionUsers other(1);
    const auto first = one.Take();
    const auto second = other.Take();
    ASSERT_TRUE(first && second) << "a server with one place found none free beside another";
    EXPECT_NE(first->User().uid, second->User().uid);
}
