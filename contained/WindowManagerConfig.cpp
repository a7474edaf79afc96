/*
 * Copies the openbox configuration and its menu from the program's Qt resources into a folder,
 * filling in the menu's path on the way.
 */
#include "contained/WindowManagerConfig.h"

#include <QDir>
#include <QFile>

namespace contained {

namespace {
bool write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    // A short write, as on a full disk, counts as a failure too.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QByteArray resource(const QString& name)
{
    QFile file(QStringLiteral(":/windowmanager/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

std::optional<QString> WriteWindowManagerConfig(const QString& folder)
{
    const QDir into(folder);
    const QString menu = into.filePath(QStringLiteral("menu.xml"));
    const QString config = into.filePath(QStringLiteral("rc.xml"));
    QByteArray contents = resource(QStringLiteral("rc.xml"));
    // The menu's path is the run's own, known only now; without it openbox would look for the
    // system's menu.
    contents.replace("@MENU@", menu.toHtmlEscaped().toUtf8());
    // A resource that cannot be read comes back empty, so a missing rc.xml stops here before
    // either file is written.
    if (contents.isEmpty() || !write(menu, resource(QStringLiteral("menu.xml"))) || !write(config, contents))
        return std::nullopt;
    return config;
}

}
