#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace exhibition {

// The first of `programs` (files of `programFolder`) or of the folders that lead to them that a
// session's user (SessionUsers), who owns none of them, cannot reach: a folder it cannot pass
// through, a program it cannot read and run. Nothing when the server does not run as root: its
// sessions run as its own user then.
std::optional<QString> UnreachableForSessions(const QString& programFolder, const QStringList& programs);

}
