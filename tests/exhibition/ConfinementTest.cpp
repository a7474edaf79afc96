#include "exhibition/Confinement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
// The probes run as the machine's nobody, which owns none of the folders.
constexpr exhibition::SessionUser Probing { 65534, 65534 };

// Runs a bash command as a session's processes run, confined or not; true when it succeeded.
bool runs(const exhibition::ConfinedFolders& folders, const QString& command, bool confined)
{
    QProcess process;
    process.setChildProcessModifier([] { exhibition::DropRoot(Probing); });
    const QStringList shell { QStringLiteral("/bin/bash"), QStringLiteral("-c"), command };
    if (confined)
        process.start(QStandardPaths::findExecutable(QStringLiteral("bwrap")), exhibition::ConfinementArguments(folders) + shell);
    else
        process.start(shell.first(), shell.mid(1));
    process.waitForFinished(30000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}

// A confined session writes only its own /tmp, home and folder, reads the programs, sees no other
// file of the machine's, reaches no network (a port listening here is reached unconfined), and is
// not root. Each probe is also run unconfined where the difference is the point.
TEST(Confinement, KeepsASessionToItsOwnFolders)
{
    QTemporaryDir programs;
    QTemporaryDir session;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(programs.isValid() && session.isValid() && elsewhere.isValid());
    QFile piece(programs.filePath(QStringLiteral("piece")));
    ASSERT_TRUE(piece.open(QIODevice::WriteOnly));
    piece.write("une pièce\n");
    piece.close();
    // As an installed program folder is: readable by all.
    ASSERT_TRUE(QFile::setPermissions(programs.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    ASSERT_TRUE(exhibition::GiveToUser(session.path(), Probing));
    // The unconfined probes, as the visitor's user, may write there.
    ASSERT_TRUE(exhibition::GiveToUser(elsewhere.path(), Probing));
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const exhibition::ConfinedFolders folders { programs.path(), session.path() };

    // What the probe does confined, and unconfined where that shows the confinement at work.
    enum Outcome { Fails, Succeeds, NotTried };
    const struct {
        const char* what;
        QString command;
        Outcome confined;
        Outcome unconfined;
    } cases[] = {
        { "writes its home", QStringLiteral("touch \"$HOME/x\" && test -d /home/visiteur"), Succeeds, NotTried },
        { "writes its /tmp", QStringLiteral("touch /tmp/x"), Succeeds, NotTried },
        { "writes its session's folder", QStringLiteral("touch %1/x").arg(session.path()), Succeeds, Succeeds },
        { "reads the programs", QStringLiteral("grep -q pièce %1/piece").arg(programs.path()), Succeeds, Succeeds },
        { "cannot write the programs", QStringLiteral("touch %1/other").arg(programs.path()), Fails, NotTried },
        { "cannot write the system", QStringLiteral("touch /usr/x || touch /etc/x"), Fails, NotTried },
        { "sees no other folder", QStringLiteral("test -e %1").arg(elsewhere.path()), Fails, Succeeds },
        { "writes no other folder", QStringLiteral("touch %1/x").arg(elsewhere.path()), Fails, Succeeds },
        { "reaches no network", QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1").arg(listening.serverPort()), Fails, Succeeds },
        { "is not root", QStringLiteral("test \"$(id -u)\" != 0"), Succeeds, Succeeds },
        { "is root in no user name space of its own", QStringLiteral("unshare -r true"), Fails, Succeeds },
        { "fills no more than its /tmp's size", QStringLiteral("head -c %1 /dev/zero > /tmp/x").arg(exhibition::ConfinedFolderBytes + 1), Fails, NotTried },
        { "fills no more than its home's size", QStringLiteral("head -c %1 /dev/zero > \"$HOME/x\"").arg(exhibition::ConfinedFolderBytes + 1), Fails, NotTried },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runs(folders, c.command, true), c.confined == Succeeds) << c.what << ", confined: " << c.command.toStdString();
        if (c.unconfined != NotTried) {
            EXPECT_EQ(runs(folders, c.command, false), c.unconfined == Succeeds) << c.what << ", unconfined: " << c.command.toStdString();
        }
    }
}

// A session's programs start with the variables they need of the server's and none other: no
// secret of the server's environment, no display or sound server of its.
TEST(Confinement, GivesASessionNoneOfTheServersEnvironment)
{
    QProcessEnvironment server;
    const struct {
        const char* name;
        const char* value;
        bool kept;
    } cases[] = {
        { "LANG", "fr_FR.UTF-8", true },
        { "LC_TIME", "fr_FR.UTF-8", true },
        { "TZ", "Europe/Paris", true },
        { "ASAN_OPTIONS", "detect_leaks=1", true },
        { "EXHIBITION_CANARY", "secret", false },
        { "DISPLAY", ":0", false },
        { "WAYLAND_DISPLAY", "wayland-0", false },
        { "PULSE_SERVER", "unix:/run/user/0/pulse/native", false },
        { "DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/0/bus", false },
        { "XAUTHORITY", "/root/.Xauthority", false },
        { "SSH_AUTH_SOCK", "/tmp/ssh-x/agent.1", false },
        { "LD_PRELOAD", "/tmp/evil.so", false },
        { "HOME", "/root", false },
    };
    for (const auto& c : cases)
        server.insert(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
    server.insert(QStringLiteral("PATH"), QStringLiteral("/root/bin:/usr/bin"));
    const QProcessEnvironment session = exhibition::ConfinedEnvironment(server);
    for (const auto& c : cases) {
        EXPECT_EQ(session.contains(QString::fromLatin1(c.name)), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(session.value(QString::fromLatin1(c.name)), QString::fromLatin1(c.value)) << c.name;
        }
    }
    // Its own path, through the system alone.
    EXPECT_EQ(session.value(QStringLiteral("PATH")), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    EXPECT_EQ(session.keys().size(), 5);
}
