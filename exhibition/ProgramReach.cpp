#include "exhibition/ProgramReach.h"

#include "exhibition/SessionUsers.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace exhibition {

std::optional<QString> UnreachableForSessions(const QString& programFolder, const QStringList& programs)
{
    if (geteuid() != 0)
        return std::nullopt;
    // Every folder from the root down is passed through; the program folder and its programs are
    // read too.
    std::vector<std::pair<QString, int>> reached;
    const QString folder = QDir::cleanPath(QDir(programFolder).absolutePath());
    for (qsizetype slash = folder.indexOf(QLatin1Char('/'), 1); slash > 0; slash = folder.indexOf(QLatin1Char('/'), slash + 1))
        reached.emplace_back(folder.left(slash), X_OK);
    reached.emplace_back(folder, R_OK | X_OK);
    for (const QString& program : programs)
        reached.emplace_back(QDir(folder).filePath(program), R_OK | X_OK);
    std::vector<QByteArray> paths;
    for (const auto& [path, mode] : reached)
        paths.push_back(QFile::encodeName(path));

    // The check is the system's own, as that user: a child that becomes it.
    const pid_t child = fork();
    if (child == 0) {
        const gid_t group = static_cast<gid_t>(SessionUsers::FirstUser);
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(SessionUsers::FirstUser) != 0)
            _exit(255);
        for (size_t i = 0; i < paths.size() && i < 254; ++i) {
            if (access(paths[i].constData(), reached[i].second) != 0)
                _exit(static_cast<int>(i) + 1);
        }
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return folder;
    if (WEXITSTATUS(status) == 0)
        return std::nullopt;
    return reached[static_cast<size_t>(WEXITSTATUS(status) - 1)].first;
}

}
