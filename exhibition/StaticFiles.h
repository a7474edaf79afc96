#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace exhibition {

// A file by its path below `root`, read; nothing when the path leaves the root (by "..", a link
// or otherwise), names no readable file or a hidden one.
std::optional<QByteArray> ReadBelow(const QString& root, const QString& path);

// The media type a page's browser needs for a file, from its name.
QByteArray MediaType(const QString& path);

// A tag that names a file's contents (an HTTP entity tag, quoted), by which a browser that keeps
// the file asks whether it is still the same.
QByteArray EntityTag(const QByteArray& contents);
// Whether an If-None-Match field names `tag` (or any tag, "*").
bool TagMatches(const QByteArray& ifNoneMatch, const QByteArray& tag);

// Whether a file of this media type shrinks when compressed: text, scripts, data. Pictures are
// compressed already.
bool Compressible(const QByteArray& mediaType);
// Whether an Accept-Encoding field takes gzip.
bool AcceptsGzip(const QByteArray& acceptEncoding);
// The contents in gzip's format; empty when they could not be compressed.
QByteArray Gzip(const QByteArray& contents);

}
