/*
 * Sweeps a temporary folder for leftover session folders. The listing's loose pattern is narrowed
 * by an exact name test, an lstat and an ownership test before running processes are looked at,
 * because that last step walks /proc again for each candidate. A folder that fails a test is
 * skipped silently, and only complete removals are counted.
 */
#include "exhibition/StaleFolders.h"

#include "exhibition/SessionUsers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace exhibition {

namespace {
// Whether a process names `folder` on its command line (a session's runner and sound server do)
// or runs as `owner`, when that is a session's user.
bool inUse(const QString& folder, uid_t owner, bool sessionUser)
{
    if (sessionUser && SessionUsers::RunsProcesses(owner))
        return true;
    const QByteArray named = QFile::encodeName(folder);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.front().isDigit())
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // Arguments in cmdline are separated by NUL bytes, so the path is searched as raw bytes
        // and also matches inside a longer argument. A process that ended since the listing cannot
        // be opened and is passed over.
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(named))
            return true;
    }
    return false;
}
}

int RemoveStaleFolders(const QString& tempFolder)
{
    static const QRegularExpression sessionName(QStringLiteral("^exhibition-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir temp(tempFolder);
    for (const QString& name : temp.entryList({ QStringLiteral("exhibition-*") }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = temp.filePath(name);
        struct stat entry {};
        // lstat does not follow links, so a symbolic link bearing a session's name fails S_ISDIR
        // and is left alone.
        if (!sessionName.match(name).hasMatch() || lstat(QFile::encodeName(folder).constData(), &entry) != 0 || !S_ISDIR(entry.st_mode))
            continue;
        // Other users' folders are considered only when running as root, and only for users from
        // FirstUser up to, but not including, FirstUser + Numbers.
        const bool sessionUser = geteuid() == 0 && entry.st_uid >= SessionUsers::FirstUser
            && entry.st_uid < SessionUsers::FirstUser + SessionUsers::Numbers;
        if ((entry.st_uid != geteuid() && !sessionUser) || inUse(folder, entry.st_uid, sessionUser))
            continue;
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

}
