/*
 * Supports serving files over HTTP: reading a file confined to a folder, describing it, and
 * deciding from request fields whether to send it again or compressed. The functions share no
 * state and work on whole contents in memory. Their results fit together: MediaType's text suits
 * Compressible, and EntityTag's quoted tag is what TagMatches compares.
 */
#include "exhibition/StaticFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <zlib.h>

namespace exhibition {

std::optional<QByteArray> ReadBelow(const QString& root, const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return std::nullopt;
    // An empty part refuses "a//b" and a trailing slash; a leading dot refuses ".", ".." and
    // hidden names with one test.
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part.startsWith(QLatin1Char('.')))
            return std::nullopt;
    }
    const QString top = QFileInfo(root).canonicalFilePath();
    const QFileInfo file(root + QLatin1Char('/') + path);
    const QString real = file.canonicalFilePath();
    // Both paths have their links resolved before they are compared. The added slash keeps a
    // sibling such as "www2" from passing for "www", and a path that does not exist has an empty
    // canonical form, which fails here as well.
    if (top.isEmpty() || !real.startsWith(top + QLatin1Char('/')) || !QFileInfo(real).isFile())
        return std::nullopt;
    QFile reading(real);
    if (!reading.open(QIODevice::ReadOnly))
        return std::nullopt;
    return reading.readAll();
}

QByteArray MediaType(const QString& path)
{
    // Only what follows the last dot counts, in lower case: "a.min.JS" gives "js".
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
    // 32 hexadecimal digits keep 128 bits of the hash. The quotes belong to the tag and must be
    // there for TagMatches to find it.
    return '"' + QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex().first(32) + '"';
}

bool TagMatches(const QByteArray& ifNoneMatch, const QByteArray& tag)
{
    // Splitting on commas cannot cut one of EntityTag's tags, which hold only hexadecimal digits
    // between their quotes.
    for (const QByteArray& each : ifNoneMatch.split(',')) {
        const QByteArray named = each.trimmed();
        // A weak tag names the same contents here.
        if (named == "*" || named == tag || named == "W/" + tag)
            return true;
    }
    return false;
}

bool Compressible(const QByteArray& mediaType)
{
    // Prefixes are compared, so a parameter such as "; charset=utf-8" does not matter.
    return mediaType.startsWith("text/") || mediaType.startsWith("application/javascript")
        || mediaType.startsWith("application/json") || mediaType.startsWith("image/svg+xml");
}

bool AcceptsGzip(const QByteArray& acceptEncoding)
{
    for (const QByteArray& coding : acceptEncoding.split(',')) {
        const QList<QByteArray> parts = coding.split(';');
        if (parts.first().trimmed().toLower() != "gzip")
            continue;
        // "gzip;q=0" refuses it.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed().toLower();
            if (parameter.startsWith("q=") && parameter.mid(2).toDouble() <= 0)
                return false;
        }
        // The first gzip entry decides: "gzip;q=0.5" is taken, while a q that is not a number
        // reads as 0 and refuses.
        return true;
    }
    return false;
}

QByteArray Gzip(const QByteArray& contents)
{
    z_stream stream {};
    // 15 bits of window, and 16 more for gzip's header and trailer rather than zlib's.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the most room the output can need, so a single deflate call with Z_FINISH
    // is enough and no loop is required.
    QByteArray compressed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(contents.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contents.constData()));
    stream.avail_in = static_cast<uInt>(contents.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    const bool whole = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    // The buffer was sized for the worst case; total_out is the length really written.
    compressed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return whole ? compressed : QByteArray();
}

}
