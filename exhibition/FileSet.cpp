/*
 * Reads a folder's files into memory once, each with a tag, and derives from their paths and tags
 * one version for the whole set. Address puts that version in front of a path; SplitAddress takes
 * it off again, and Find looks up the path that is left.
 */
#include "exhibition/FileSet.h"

#include "exhibition/StaticFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

namespace exhibition {

namespace {
constexpr qsizetype VersionDigits = 16;
}

FileSet::FileSet(QString base, const QString& root, const QStringList& folders)
    : m_base(std::move(base))
{
    const QDir top(root);
    QStringList paths;
    QDirIterator found(root, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = top.relativeFilePath(found.next());
        // The added slash keeps a folder "core" from choosing "core2/a.js"; an empty list chooses
        // every file.
        const bool chosen = folders.isEmpty()
            || std::any_of(folders.begin(), folders.end(), [&path](const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); });
        if (!chosen)
            continue;
        // ReadBelow leaves out hidden files and those that lead out of the root.
        if (const auto contents = ReadBelow(root, path)) {
            m_files.insert(path, { *contents, EntityTag(*contents) });
            paths.append(path);
        }
    }
    // The iterator promises no order: sorted, the same files give the same version at each start.
    paths.sort();
    QCryptographicHash whole(QCryptographicHash::Sha256);
    for (const QString& path : paths) {
        whole.addData(path.toUtf8());
        // The zero byte marks where the path ends, so that path and tag cannot run together.
        whole.addData(QByteArrayView("\0", 1));
        whole.addData(m_files.value(path).tag);
    }
    m_version = QString::fromLatin1(whole.result().toHex().first(VersionDigits));
}

QString FileSet::Address(const QString& path) const
{
    return m_base + QLatin1Char('/') + m_version + QLatin1Char('/') + path;
}

const KeptFile* FileSet::Find(const QString& path) const
{
    const auto found = m_files.constFind(path);
    return found == m_files.constEnd() ? nullptr : &*found;
}

FileAddress SplitAddress(const QString& address)
{
    static const QRegularExpression version(QStringLiteral("^[0-9a-f]{%1}/").arg(VersionDigits));
    const QRegularExpressionMatch match = version.match(address);
    // "core/a.js" has no 16 hexadecimal digits and slash in front: it stays whole, with an empty
    // version.
    if (!match.hasMatch())
        return { {}, address };
    return { address.first(VersionDigits), address.mid(VersionDigits + 1) };
}

const FileSet& OwnFiles()
{
    static const FileSet files(QStringLiteral("/static"), QStringLiteral(":/web"));
    return files;
}

const FileSet& PiecePictures()
{
    static const FileSet files(QStringLiteral("/pictures"), QStringLiteral(":/pictures"));
    return files;
}

}
