#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace exhibition {

// A file of a set, as read.
struct KeptFile {
    QByteArray contents;
    // EntityTag of the contents.
    QByteArray tag;
};

// Files that are the same for every visitor, read once: the server's own script and style sheet,
// the pieces' pictures, the viewer's library. The set's version, made from all their contents,
// is part of their addresses (/static/<version>/piece.js), so that a browser may keep them for
// good: a file that changes changes the addresses. Files that load one another by relative
// addresses (the viewer's modules) find each other under the same version.
class FileSet {
public:
    // The files below `root` (a folder, or ":/web" for resources compiled in), in its subfolders
    // `folders` (all of them when none are given), served below the address `base` ("/static").
    // Hidden files, and those that lead out of the root, are left out.
    FileSet(QString base, const QString& root, const QStringList& folders = {});

    const QString& Base() const { return m_base; }
    // Sixteen hexadecimal digits.
    const QString& Version() const { return m_version; }
    // The address of the file at `path` below the root, with the version.
    QString Address(const QString& path) const;
    // The file at `path` below the root; nothing when there is none.
    const KeptFile* Find(const QString& path) const;

private:
    QString m_base;
    QHash<QString, KeptFile> m_files;
    QString m_version;
};

// An address below a set's base, as a browser asked for it: "<version>/core/rfb.js", or
// "core/rfb.js" without a version, as tools and older pages ask.
struct FileAddress {
    QString version;
    QString path;
};
FileAddress SplitAddress(const QString& address);

// The server's own files, compiled in: its script and style sheet, at /static/<version>/.
const FileSet& OwnFiles();
// The pieces' pictures, compiled in, at /pictures/<version>/<name>.png.
const FileSet& PiecePictures();

}
