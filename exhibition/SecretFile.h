#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace exhibition {

// The secret a file holds, its ends' blanks trimmed, or nothing with `refusal` saying why in
// French, of « le fichier <what> » (« du secret TURN »): a file missing, empty, or that others
// than its owner may read. Secrets come so, never on a command line.
std::optional<QByteArray> ReadSecretFile(const QString& path, const QString& what, QString& refusal);

}
