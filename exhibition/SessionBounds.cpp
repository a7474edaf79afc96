#include "exhibition/SessionBounds.h"

#include <QDir>
#include <QFile>

#include <linux/magic.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cmath>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace exhibition {

namespace {
const QString CgroupRoot = QStringLiteral("/sys/fs/cgroup");
const QString GroupPrefix = QStringLiteral("exhibition-");
// The period the processors' time is shared over, in microseconds.
constexpr qint64 CpuPeriodUs = 100000;
// How often, and how long, what is left in a group is killed until the group can go.
constexpr int RemoveTries = 200;
constexpr std::chrono::milliseconds RemoveWait { 10 };

bool write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool unified()
{
    struct statfs root {};
    return statfs(QFile::encodeName(CgroupRoot).constData(), &root) == 0 && root.f_type == CGROUP2_SUPER_MAGIC;
}

// The folder of the server's own group in the hierarchy of `controller` ("" for v2), from
// /proc/self/cgroup ("4:memory:/path", "0::/path").
QString ownGroup(const QString& controller)
{
    for (const QByteArray& line : read(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3)
            continue;
        const QString controllers = QString::fromLatin1(fields[1]);
        const QString path = QString::fromLatin1(line.mid(fields[0].size() + fields[1].size() + 2));
        if (controller.isEmpty() ? fields[0] == "0" && controllers.isEmpty()
                                 : controllers.split(QLatin1Char(',')).contains(controller)) {
            // A hierarchy of several controllers is mounted by their joined names.
            const QString mount = controller.isEmpty() ? CgroupRoot
                : QDir(CgroupRoot + QLatin1Char('/') + controllers).exists() ? CgroupRoot + QLatin1Char('/') + controllers
                                                                            : CgroupRoot + QLatin1Char('/') + controller;
            return QDir::cleanPath(mount + path);
        }
    }
    return {};
}

// The folders new groups are made in: the server's own group, in each hierarchy.
QStringList parents()
{
    if (unified())
        return { ownGroup(QString()) };
    return { ownGroup(QStringLiteral("memory")), ownGroup(QStringLiteral("pids")), ownGroup(QStringLiteral("cpu")) };
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}
}

SessionBounds::SessionBounds(const SessionLimits& limits, bool ownUser)
    : m_limits(limits)
    , m_ownUser(ownUser)
{
    setRlimits(false);
}

SessionBounds::~SessionBounds()
{
    Remove();
}

void SessionBounds::setRlimits(bool memoryGroup)
{
    m_rlimits = {
        { RLIMIT_NOFILE, static_cast<rlim_t>(m_limits.openFiles) },
        { RLIMIT_FSIZE, static_cast<rlim_t>(m_limits.fileBytes) },
    };
    // Counted per user: only a user of the session's own makes it the session's count.
    if (m_ownUser)
        m_rlimits.push_back({ RLIMIT_NPROC, static_cast<rlim_t>(m_limits.processes) });
    // Each process apart, and on its address space rather than the memory it uses: the best there
    // is without a group.
    if (!memoryGroup)
        m_rlimits.push_back({ RLIMIT_AS, static_cast<rlim_t>(m_limits.memoryBytes) });
}

SessionBounds::Keeper SessionBounds::Make(const QString& name)
{
    Remove();
    const bool v2 = unified();
    const QStringList made = parents();
    const qint64 quota = std::max<qint64>(1000, std::llround(m_limits.processors * CpuPeriodUs));
    bool bounded = !made.contains(QString());
    if (bounded && v2) {
        // Controllers are given to a group's children by the group.
        const QString parent = made.first();
        const QByteArray offered = read(parent + QStringLiteral("/cgroup.controllers"));
        bounded = offered.contains("memory") && offered.contains("pids") && offered.contains("cpu")
            && write(parent + QStringLiteral("/cgroup.subtree_control"), "+memory +pids +cpu");
    }
    for (int i = 0; bounded && i < made.size(); ++i) {
        const QString group = made[i] + QLatin1Char('/') + name;
        bounded = QDir().mkdir(group);
        if (!bounded)
            break;
        m_groups.push_back(group);
        m_joins.push_back(QFile::encodeName(group + QStringLiteral("/cgroup.procs")));
        const QDir in(group);
        if (v2) {
            bounded = write(in.filePath(QStringLiteral("memory.max")), number(m_limits.memoryBytes))
                && write(in.filePath(QStringLiteral("pids.max")), number(m_limits.processes))
                && write(in.filePath(QStringLiteral("cpu.max")), number(quota) + ' ' + number(CpuPeriodUs))
                && write(in.filePath(QStringLiteral("cpu.weight")), "100");
            // Not where swap is off.
            write(in.filePath(QStringLiteral("memory.swap.max")), "0");
        } else if (i == 0) {
            bounded = write(in.filePath(QStringLiteral("memory.limit_in_bytes")), number(m_limits.memoryBytes));
            write(in.filePath(QStringLiteral("memory.memsw.limit_in_bytes")), number(m_limits.memoryBytes));
        } else if (i == 1) {
            bounded = write(in.filePath(QStringLiteral("pids.max")), number(m_limits.processes));
        } else {
            bounded = write(in.filePath(QStringLiteral("cpu.shares")), "1024")
                && write(in.filePath(QStringLiteral("cpu.cfs_period_us")), number(CpuPeriodUs))
                && write(in.filePath(QStringLiteral("cpu.cfs_quota_us")), number(quota));
        }
    }
    if (!bounded) {
        Remove();
        return m_keeper;
    }
    m_keeper = v2 ? Keeper::CgroupV2 : Keeper::CgroupV1;
    setRlimits(true);
    return m_keeper;
}

void SessionBounds::Enter() const
{
    for (const QByteArray& join : m_joins) {
        // "0": the process that writes.
        const int file = open(join.constData(), O_WRONLY | O_CLOEXEC);
        if (file < 0 || ::write(file, "0", 1) != 1)
            _exit(126);
        close(file);
    }
    for (const Rlimit& bound : m_rlimits) {
        // A bound is only ever lowered: the server's own, lower still (ulimit -n for a test, say),
        // holds, and raising one takes a privilege a confined root may lack.
        rlimit most {};
        if (getrlimit(bound.resource, &most) != 0)
            _exit(126);
        most.rlim_max = std::min(most.rlim_max, bound.most);
        most.rlim_cur = most.rlim_max;
        if (setrlimit(bound.resource, &most) != 0)
            _exit(126);
    }
}

void SessionBounds::Remove()
{
    for (auto group = m_groups.rbegin(); group != m_groups.rend(); ++group) {
        const QByteArray path = QFile::encodeName(*group);
        for (int tries = 0; rmdir(path.constData()) != 0 && errno == EBUSY && tries < RemoveTries; ++tries) {
            for (const QByteArray& process : read(*group + QStringLiteral("/cgroup.procs")).split('\n')) {
                if (const int id = process.toInt(); id > 0)
                    kill(id, SIGKILL);
            }
            std::this_thread::sleep_for(RemoveWait);
        }
    }
    m_groups.clear();
    m_joins.clear();
    m_keeper = Keeper::Rlimits;
    setRlimits(false);
}

QString SessionBounds::Describe(const SessionLimits& limits, Keeper keeper, bool ownUser)
{
    const QString files = QStringLiteral("%1 fichiers ouverts et des fichiers de %2 Mio au plus par processus")
                              .arg(limits.openFiles).arg(limits.fileBytes >> 20);
    const QString processes = ownUser ? QStringLiteral(", %1 processus pour son utilisateur").arg(limits.processes)
                                      : QStringLiteral(" (le serveur ne tourne pas en root : ses séances tournent sous son utilisateur, "
                                                       "leurs processus ne sont pas comptés à part)");
    if (keeper == Keeper::Rlimits)
        return QStringLiteral("aucun groupe de contrôle (cgroup) ne peut être fait ici : chaque processus d'une séance est limité "
                              "à %1 Mio d'espace d'adressage, %2%3.")
            .arg(limits.memoryBytes >> 20).arg(files, processes);
    return QStringLiteral("chaque séance a son groupe de contrôle (%1) : %2 Mio de mémoire, %3 processus, %4 processeur(s) ; "
                          "et %5%6.")
        .arg(keeper == Keeper::CgroupV2 ? QStringLiteral("cgroup v2") : QStringLiteral("cgroup v1"))
        .arg(limits.memoryBytes >> 20).arg(limits.processes).arg(limits.processors).arg(files, processes);
}

void SessionBounds::RemoveStale()
{
    for (const QString& parent : parents()) {
        if (parent.isEmpty())
            continue;
        // Only empty groups go: one in use may be another server's.
        for (const QString& name : QDir(parent).entryList({ GroupPrefix + QLatin1Char('*') }, QDir::Dirs | QDir::NoDotAndDotDot))
            rmdir(QFile::encodeName(parent + QLatin1Char('/') + name).constData());
    }
}

}
