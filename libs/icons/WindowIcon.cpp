/*
 * Builds a fallback icon from the compiled-in PNG files, adding one for each size folder that
 * holds the name, and passes it to the theme lookup.
 */
#include "icons/WindowIcon.h"

#include <QDir>

namespace icons {

QIcon WindowIcon(const QString& desktopName)
{
    // One folder per size, as the hicolor theme keeps them.
    const QDir compiledIn(QStringLiteral(":/icons"));
    QIcon fallback;
    for (const QString& size : compiledIn.entryList(QDir::Dirs)) {
        const QString file = compiledIn.filePath(size + QLatin1Char('/') + desktopName + QStringLiteral(".png"));
        if (QFile::exists(file))
            fallback.addFile(file, QSize(size.toInt(), size.toInt()));
    }
    return QIcon::fromTheme(desktopName, fallback);
}

}
