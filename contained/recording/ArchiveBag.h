#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace contained {

// A BagIt bag (RFC 8493, version 1.0) made in `folder` (new, or empty) of `files`, under data/
// by their names: bagit.txt, bag-info.txt (the date, the payload's size and count, what made it
// and what it holds), manifest-sha256.txt for the payload and tagmanifest-sha256.txt for the tag
// files. Each file is linked where the disk allows, else copied. Nothing when it is made; else
// what went wrong, in French.
std::optional<QString> PackBag(const QString& folder, const QStringList& files, const QString& description);

// Why `folder` cannot take a bag, before anything starts: nothing when it can.
std::optional<QString> BagFolderRefusal(const QString& folder);

}
