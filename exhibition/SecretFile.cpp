/*
 * Judges the file by its metadata before opening it, then reads it whole; the first check that
 * fails sets `refusal` and returns nothing.
 */
#include "exhibition/SecretFile.h"

#include <QFile>

#include <sys/stat.h>

namespace exhibition {

std::optional<QByteArray> ReadSecretFile(const QString& path, const QString& what, QString& refusal)
{
    struct stat status {};
    // stat follows symbolic links, so a link is judged by its target; a directory or a pipe is
    // reported as not found.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refusal = QStringLiteral("le fichier %1 « %2 » est introuvable.").arg(what, path);
        return std::nullopt;
    }
    // Mode 0640 leaves 0040 here and is refused; 0600 leaves 0.
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        refusal = QStringLiteral("le fichier %1 « %2 » est lisible par d'autres que son propriétaire ; "
                                 "rendez-le privé (chmod 600).")
                      .arg(what, path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusal = QStringLiteral("le fichier %1 « %2 » ne peut pas être lu.").arg(what, path);
        return std::nullopt;
    }
    // A file holding only a newline trims to nothing and is refused below.
    const QByteArray secret = file.readAll().trimmed();
    if (secret.isEmpty()) {
        refusal = QStringLiteral("le fichier %1 « %2 » est vide.").arg(what, path);
        return std::nullopt;
    }
    return secret;
}

}
