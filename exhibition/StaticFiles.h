#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace exhibition {

// A file that a visitor asked for by a path below `root`, read; nothing when the path leaves the
// root (by "..", a link or otherwise), names no readable file or a hidden one.
std::optional<QByteArray> ReadBelow(const QString& root, const QString& path);

// The media type a page's browser needs for a file, from its name.
QByteArray MediaType(const QString& path);

}
