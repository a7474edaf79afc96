#include "exhibition/Confinement.h"

#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <unistd.h>

namespace exhibition {

namespace {
// The home the pieces see, empty at every start.
const QString Home = QStringLiteral("/home/visiteur");
}

QStringList ConfinementArguments(const ConfinedFolders& folders)
{
    QStringList arguments {
        QStringLiteral("--unshare-all"),
        // The name spaces a piece may need are all made here; it makes none of its own, so that
        // it never is root in one.
        QStringLiteral("--unshare-user"),
        QStringLiteral("--disable-userns"),
        QStringLiteral("--uid"), QStringLiteral("65534"),
        QStringLiteral("--gid"), QStringLiteral("65534"),
        QStringLiteral("--die-with-parent"),
        QStringLiteral("--new-session"),
        QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr"),
        QStringLiteral("--ro-bind"), QStringLiteral("/etc"), QStringLiteral("/etc"),
        QStringLiteral("--proc"), QStringLiteral("/proc"),
        QStringLiteral("--dev"), QStringLiteral("/dev"),
        QStringLiteral("--size"), QString::number(ConfinedFolderBytes), QStringLiteral("--tmpfs"), QStringLiteral("/tmp"),
        QStringLiteral("--size"), QString::number(ConfinedFolderBytes), QStringLiteral("--tmpfs"), QStringLiteral("/home"),
        QStringLiteral("--dir"), Home,
        QStringLiteral("--perms"), QStringLiteral("0700"), QStringLiteral("--dir"), QStringLiteral("/tmp/runtime"),
    };
    // The system's top folders as they are here: links into /usr, or folders of their own.
    for (const char* top : { "/bin", "/sbin", "/lib", "/lib32", "/lib64" }) {
        const QFileInfo entry(QString::fromLatin1(top));
        if (entry.isSymLink())
            arguments << QStringLiteral("--symlink") << entry.symLinkTarget() << entry.filePath();
        else if (entry.isDir())
            arguments << QStringLiteral("--ro-bind") << entry.filePath() << entry.filePath();
    }
    // Fonts start faster from the system's cache.
    if (QFileInfo(QStringLiteral("/var/cache/fontconfig")).isDir())
        arguments << QStringLiteral("--ro-bind") << QStringLiteral("/var/cache/fontconfig") << QStringLiteral("/var/cache/fontconfig");
    arguments << QStringLiteral("--ro-bind") << folders.programFolder << folders.programFolder
              << QStringLiteral("--bind") << folders.sessionFolder << folders.sessionFolder
              << QStringLiteral("--chdir") << Home
              << QStringLiteral("--setenv") << QStringLiteral("HOME") << Home
              << QStringLiteral("--setenv") << QStringLiteral("TMPDIR") << QStringLiteral("/tmp")
              << QStringLiteral("--setenv") << QStringLiteral("XDG_RUNTIME_DIR") << QStringLiteral("/tmp/runtime")
              << QStringLiteral("--");
    return arguments;
}

QProcessEnvironment ConfinedEnvironment(const QProcessEnvironment& server)
{
    // How texts and times read, and how a checked build reports.
    static const QStringList kept { QStringLiteral("LANG"), QStringLiteral("LANGUAGE"), QStringLiteral("TZ"),
        QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS") };
    QProcessEnvironment environment;
    for (const QString& name : server.keys()) {
        if (kept.contains(name) || name.startsWith(QLatin1String("LC_")))
            environment.insert(name, server.value(name));
    }
    // Only the system is there to find programs in.
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    return environment;
}

bool GiveToUser(const QString& folder, const SessionUser& user)
{
    return geteuid() != 0 || chown(QFile::encodeName(folder).constData(), user.uid, user.gid) == 0;
}

void DropRoot(const SessionUser& user)
{
    if (geteuid() != 0)
        return;
    if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)
        _exit(126);
}

}
