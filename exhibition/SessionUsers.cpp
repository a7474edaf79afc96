#include "exhibition/SessionUsers.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exhibition {

namespace {
const QString HeldFolder = QStringLiteral("/run/exhibition-users");

// A lock on the file of `uid` that no other server holds, or -1.
int hold(uid_t uid)
{
    if (mkdir(QFile::encodeName(HeldFolder).constData(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int file = open(QFile::encodeName(HeldFolder + QStringLiteral("/%1").arg(uid)).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file >= 0 && flock(file, LOCK_EX | LOCK_NB) == 0)
        return file;
    if (file >= 0)
        close(file);
    return -1;
}

// True when `id` falls in a range of /etc/subuid or /etc/subgid ("name:first:count" lines), which
// some user's containers map their users to.
bool subordinate(const QString& file, uid_t id)
{
    QFile ranges(file);
    if (!ranges.open(QIODevice::ReadOnly))
        return false;
    while (!ranges.atEnd()) {
        const QList<QByteArray> fields = ranges.readLine().trimmed().split(':');
        bool firstOk = false;
        bool countOk = false;
        const qulonglong first = fields.size() == 3 ? fields[1].toULongLong(&firstOk) : 0;
        const qulonglong count = fields.size() == 3 ? fields[2].toULongLong(&countOk) : 0;
        if (firstOk && countOk && id >= first && id - first < count)
            return true;
    }
    return false;
}
}

SessionUsers::Lease::~Lease()
{
    if (m_users)
        m_users->m_taken.erase(m_user.uid);
    if (m_held >= 0)
        close(m_held);
}

std::optional<SessionUsers::Lease> SessionUsers::Take()
{
    if (geteuid() != 0)
        return Lease(*this, { getuid(), getgid() }, -1);
    if (m_taken.size() >= static_cast<std::size_t>(m_places))
        return std::nullopt;
    // Another server on the machine may hold the first numbers: the next free ones are taken.
    for (uid_t offset = 0; offset < Numbers; ++offset) {
        const uid_t uid = FirstUser + offset;
        if (m_taken.contains(uid))
            continue;
        // Held first, so that no other server takes it while it is looked at.
        const int held = hold(uid);
        if (held < 0)
            continue;
        if (UsedElsewhere(uid)) {
            close(held);
            continue;
        }
        m_taken.insert(uid);
        return Lease(*this, { uid, static_cast<gid_t>(uid) }, held);
    }
    return std::nullopt;
}

std::optional<QString> SessionUsers::UsedElsewhere(uid_t uid)
{
    if (const passwd* account = getpwuid(uid))
        return QStringLiteral("le compte « %1 » a le numéro %2").arg(QString::fromLocal8Bit(account->pw_name)).arg(uid);
    if (const group* named = getgrgid(static_cast<gid_t>(uid)))
        return QStringLiteral("le groupe « %1 » a le numéro %2").arg(QString::fromLocal8Bit(named->gr_name)).arg(uid);
    if (subordinate(QStringLiteral("/etc/subuid"), uid) || subordinate(QStringLiteral("/etc/subgid"), uid))
        return QStringLiteral("le numéro %1 est un numéro subordonné d'un compte (/etc/subuid, /etc/subgid)").arg(uid);
    if (RunsProcesses(uid))
        return QStringLiteral("un processus tourne sous le numéro %1").arg(uid);
    return std::nullopt;
}

bool SessionUsers::RunsProcesses(uid_t uid)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        struct stat status {};
        if (!entry.front().isDigit() || stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &status) != 0
            || status.st_uid != uid)
            continue;
        // A process that has ended but is not yet reaped ("pid (name) Z ...") holds nothing.
        QFile state(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!state.open(QIODevice::ReadOnly) || !state.readAll().split(')').last().trimmed().startsWith('Z'))
            return true;
    }
    return false;
}

}
