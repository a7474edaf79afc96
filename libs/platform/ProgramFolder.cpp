/*
 * Finds the running executable through the /proc/self/exe link and builds paths beside it:
 * ProgramFile joins a name to ProgramFolder, which cuts the resolved path with folderOf.
 */
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace platform {

QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString ProgramFolder()
{
    // An unresolvable link gives an empty path, and so an empty folder.
    return folderOf(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

QString ProgramFile(const QString& name)
{
    return joinPath(ProgramFolder(), name);
}

}
