/*
 * Makes a BagIt folder out of finished files, and tells beforehand whether a folder can take one.
 * PackBag works from the inside out: the payload goes under data/, then its manifest, then the
 * declarations, and last the manifest of those, because each manifest digests files that must
 * already be in place. The helpers report failure by an empty value or false, which PackBag turns
 * into a message.
 */
#include "contained/recording/ArchiveBag.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace contained {

namespace {
QString sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An empty string can stand for failure, since a digest is 64 hexadecimal characters even for
    // an empty file.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// A path as a manifest writes it: the characters that would end its line, and the escape itself,
// percent-encoded.
QString manifestPath(QString path)
{
    // The percent sign goes first: done last, it would escape the escapes, and a line feed would
    // come out as %250A and not %0A.
    return path.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('\r'), QStringLiteral("%0D")).replace(QLatin1Char('\n'), QStringLiteral("%0A"));
}

bool writeText(const QString& path, const QString& text)
{
    QSaveFile file(path);
    // QSaveFile writes beside the target and renames on commit, so a failed write leaves no
    // half-written text under the final name.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

// The file at `to`, the same as `from`: a second name for it on the same disk, else a copy.
bool place(const QString& from, const QString& to)
{
    // A linked file shares its content with the original: writing into one in place changes both.
    // Neither call replaces an existing file, so a name already taken makes this fail.
    return link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 || QFile::copy(from, to);
}

// Lines "digest  path" for the given files, named from the bag's folder.
std::optional<QString> manifestOf(const QDir& bag, const QStringList& names)
{
    QString manifest;
    for (const QString& name : names) {
        const QString digest = sha256Of(bag.filePath(name));
        // One unreadable file voids the whole manifest rather than leaving its line out.
        if (digest.isEmpty())
            return std::nullopt;
        manifest += digest + QStringLiteral("  ") + manifestPath(name) + QLatin1Char('\n');
    }
    return manifest;
}
}

std::optional<QString> BagFolderRefusal(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("« %1 » n'est pas un dossier : donnez un dossier nouveau ou vide pour l'archive.").arg(info.absoluteFilePath());
    // Hidden and system entries count too, so a folder that merely looks empty is refused.
    if (info.isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return QStringLiteral("le dossier « %1 » n'est pas vide : l'archive se fait dans un dossier nouveau ou vide.").arg(info.absoluteFilePath());
    // The folder that must take new entries: the bag's own if it exists, else the one above it.
    // For a missing /a/b/bag, /a/b must exist.
    const QString parent = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!QFileInfo(parent).isDir())
        return QStringLiteral("le dossier « %1 » où faire l'archive n'existe pas.").arg(parent);
    // Creating an entry in a folder takes both the right to write and the right to search it.
    if (access(QFile::encodeName(parent).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("impossible d'écrire dans le dossier « %1 ».").arg(parent);
    return std::nullopt;
}

std::optional<QString> PackBag(const QString& folder, const QStringList& files, const QString& description)
{
    const QString cannot = QStringLiteral("l'archive n'a pas pu être faite dans « %1 »").arg(QFileInfo(folder).absoluteFilePath());
    QDir bag(folder);
    if (!bag.mkpath(QStringLiteral("data")))
        return cannot + QStringLiteral(" : impossible d'y créer le dossier data.");
    QStringList payload;
    qint64 octets = 0;
    for (const QString& file : files) {
        const QString name = QStringLiteral("data/") + QFileInfo(file).fileName();
        // Only the file's last name is kept, so two files of the same name from different folders
        // cannot both go in.
        if (!place(file, bag.filePath(name)))
            return cannot + QStringLiteral(" : « %1 » n'a pas pu y être mis.").arg(file);
        payload.append(name);
        octets += QFileInfo(bag.filePath(name)).size();
    }
    // Digested from the bag's files and not from the originals, so the manifest vouches for what
    // was really placed.
    const std::optional<QString> manifest = manifestOf(bag, payload);
    if (!manifest || !writeText(bag.filePath(QStringLiteral("manifest-sha256.txt")), *manifest))
        return cannot + QStringLiteral(" : son inventaire n'a pas pu être écrit.");
    // Payload-Oxum is octets, a dot, then the number of files: two files of 1000 and 24 octets
    // give 1024.2. The description goes in with the last arg call, so a "%1" inside it is left as
    // it is.
    const QString info = QStringLiteral("Bagging-Date: %1\nPayload-Oxum: %2.%3\nBag-Software-Agent: contained (pièces audiovisuelles %4)\n"
                                        "External-Description: %5\n")
                             .arg(QDate::currentDate().toString(Qt::ISODate))
                             .arg(octets)
                             .arg(payload.size())
                             .arg(QStringLiteral(PIECES_VERSION), description);
    const QStringList tags { QStringLiteral("bagit.txt"), QStringLiteral("bag-info.txt"), QStringLiteral("manifest-sha256.txt") };
    if (!writeText(bag.filePath(tags[0]), QStringLiteral("BagIt-Version: 1.0\nTag-File-Character-Encoding: UTF-8\n"))
        || !writeText(bag.filePath(tags[1]), info))
        return cannot + QStringLiteral(" : ses déclarations n'ont pas pu être écrites.");
    const std::optional<QString> tagManifest = manifestOf(bag, tags);
    if (!tagManifest || !writeText(bag.filePath(QStringLiteral("tagmanifest-sha256.txt")), *tagManifest))
        return cannot + QStringLiteral(" : l'inventaire de ses déclarations n'a pas pu être écrit.");
    return std::nullopt;
}

}
