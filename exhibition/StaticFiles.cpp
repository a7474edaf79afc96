#include "exhibition/StaticFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exhibition {

std::optional<QByteArray> ReadBelow(const QString& root, const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part.startsWith(QLatin1Char('.')))
            return std::nullopt;
    }
    const QString top = QFileInfo(root).canonicalFilePath();
    const QFileInfo file(root + QLatin1Char('/') + path);
    const QString real = file.canonicalFilePath();
    if (top.isEmpty() || !real.startsWith(top + QLatin1Char('/')) || !QFileInfo(real).isFile())
        return std::nullopt;
    QFile reading(real);
    if (!reading.open(QIODevice::ReadOnly))
        return std::nullopt;
    return reading.readAll();
}

QByteArray MediaType(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("js"))
        return QByteArrayLiteral("text/javascript; charset=utf-8");
    if (suffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css; charset=utf-8");
    if (suffix == QLatin1String("png"))
        return QByteArrayLiteral("image/png");
    if (suffix == QLatin1String("html"))
        return QByteArrayLiteral("text/html; charset=utf-8");
    return QByteArrayLiteral("application/octet-stream");
}

QByteArray EntityTag(const QByteArray& contents)
{
    return '"' + QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex().first(32) + '"';
}

bool TagMatches(const QByteArray& ifNoneMatch, const QByteArray& tag)
{
    for (const QByteArray& each : ifNoneMatch.split(',')) {
        const QByteArray named = each.trimmed();
        // A weak tag names the same contents here.
        if (named == "*" || named == tag || named == "W/" + tag)
            return true;
    }
    return false;
}

}
