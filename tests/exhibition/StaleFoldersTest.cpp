#include "exhibition/ProgramReach.h"
#include "exhibition/SessionUsers.h"
#include "exhibition/StaleFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// What a server checks and clears as it starts: the session folders a server that did not end
// left, and whether its sessions' users can reach its programs.
namespace {
using namespace exhibition;

bool setMode(const QString& path, QFileDevice::Permissions permissions)
{
    return QFile::setPermissions(path, permissions);
}

constexpr QFileDevice::Permissions Private = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Open = Private | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

// Only folders of a session's name, a server's or a session's user's, that nothing uses, go.
TEST(StaleFolders, GoWhenTheyAreASessionsAndUnused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the folders' owners are set by root";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QDir in(temp.path());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // A session's user held as a server holds it, so that no other server's session runs as it
    // meanwhile (tests run side by side).
    SessionUsers users(1);
    const auto sessionUser = users.Take();
    ASSERT_TRUE(sessionUser);
    enum Kind { Folder, InUse, Link };
    const struct {
        const char* name;
        uid_t owner;
        Kind kind;
        bool goes;
    } cases[] = {
        { "exhibition-AbC123", 0, Folder, true },
        { "exhibition-Xy9Z8w", sessionUser->User().uid, Folder, true },
        { "exhibition-Qq1Qq1", 0, InUse, false },
        { "exhibition-Nn2Nn2", 65534, Folder, false },
        { "exhibition-toolong1", 0, Folder, false },
        { "other-AbC123", 0, Folder, false },
        { "exhibition-Ll3Ll3", 0, Link, false },
    };
    QProcess user;
    for (const auto& c : cases) {
        const QString path = in.filePath(QString::fromLatin1(c.name));
        if (c.kind == Link) {
            ASSERT_TRUE(QFile::link(elsewhere.path(), path));
            continue;
        }
        ASSERT_TRUE(in.mkdir(QString::fromLatin1(c.name)));
        QFile inside(path + QStringLiteral("/vnc"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), c.owner, c.owner), 0);
        if (c.kind == InUse) {
            // As a session's runner names its folder on its command line.
            user.start(QStringLiteral("/bin/bash"), { QStringLiteral("-c"), QStringLiteral("sleep 60; true"), path });
            ASSERT_TRUE(user.waitForStarted());
        }
    }
    EXPECT_EQ(RemoveStaleFolders(temp.path()), 2);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(in.filePath(QString::fromLatin1(c.name))), !c.goes) << c.name;
    EXPECT_TRUE(QFileInfo(elsewhere.path()).isDir());
    user.kill();
    user.waitForFinished();
}

// A session's user, who owns none of the programs, must pass through every folder down to them
// and read and run each.
TEST(ProgramReach, NamesWhatASessionsUserCannotReach)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "sessions run as the server's own user when it is not root";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString checkout = temp.filePath(QStringLiteral("checkout"));
    const QString programs = checkout + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(programs));
    QFile runner(programs + QStringLiteral("/contained"));
    ASSERT_TRUE(runner.open(QIODevice::WriteOnly));
    runner.close();
    const struct {
        const char* what;
        QFileDevice::Permissions above;
        QFileDevice::Permissions folder;
        QFileDevice::Permissions program;
        QString unreachable;
    } cases[] = {
        { "all open", Open, Open, Open, QString() },
        { "a private folder above, as /root", Private, Open, Open, checkout },
        { "a private program folder", Open, Private, Open, programs },
        { "a private program", Open, Open, Private, runner.fileName() },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(setMode(temp.path(), Open) && setMode(checkout, c.above) && setMode(programs, c.folder) && setMode(runner.fileName(), c.program));
        const auto unreachable = UnreachableForSessions(programs, { QStringLiteral("contained") });
        EXPECT_EQ(unreachable.value_or(QString()), c.unreachable) << c.what;
    }
}
