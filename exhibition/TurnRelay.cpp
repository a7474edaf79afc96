#include "exhibition/TurnRelay.h"

#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <sys/stat.h>

namespace exhibition {

namespace {
QString hostInUrl(const QString& host)
{
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
}
}

std::optional<TurnRelay> TurnRelay::FromUrl(const QString& text, QString& refusal)
{
    // Credentials are never repeated, not even in a refusal.
    if (text.contains(QLatin1Char('@'))) {
        refusal = QStringLiteral("le serveur TURN porte des identifiants : donnez turn://hôte:port et le secret partagé "
                                 "avec le serveur TURN dans un fichier (--turn-secret-file FICHIER).");
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    const bool onlyHostAndPort = url.path().isEmpty() && !url.hasQuery() && !url.hasFragment();
    if (!url.isValid() || url.scheme() != QLatin1String("turn") || url.host().isEmpty() || !onlyHostAndPort || url.port() == 0) {
        refusal = QStringLiteral("serveur TURN invalide « %1 » (turn://hôte:port).").arg(text);
        return std::nullopt;
    }
    TurnRelay relay;
    relay.host = url.host();
    relay.port = static_cast<quint16>(url.port(3478));
    return relay;
}

std::optional<QByteArray> TurnRelay::ReadSecret(const QString& path, QString& refusal)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        refusal = QStringLiteral("le fichier du secret TURN « %1 » est introuvable.").arg(path);
        return std::nullopt;
    }
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        refusal = QStringLiteral("le fichier du secret TURN « %1 » est lisible par d'autres que son propriétaire ; "
                                 "rendez-le privé (chmod 600).")
                      .arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refusal = QStringLiteral("le fichier du secret TURN « %1 » ne peut pas être lu.").arg(path);
        return std::nullopt;
    }
    const QByteArray secret = file.readAll().trimmed();
    if (secret.isEmpty()) {
        refusal = QStringLiteral("le fichier du secret TURN « %1 » est vide.").arg(path);
        return std::nullopt;
    }
    return secret;
}

TurnCredentials TurnRelay::CredentialsUntil(qint64 expiry) const
{
    const QString username = QStringLiteral("%1:%2").arg(expiry).arg(QLatin1String(TurnName));
    const QByteArray signature = QMessageAuthenticationCode::hash(username.toUtf8(), secret, QCryptographicHash::Sha1);
    return { username, QString::fromLatin1(signature.toBase64()) };
}

QString TurnRelay::PeerUrl(const TurnCredentials& credentials) const
{
    // The username's ':' and the password's '+', '/' and '=' are escaped, which webrtcbin undoes.
    return QStringLiteral("turn://") + QString::fromLatin1(QUrl::toPercentEncoding(credentials.username)) + QLatin1Char(':')
        + QString::fromLatin1(QUrl::toPercentEncoding(credentials.credential)) + QLatin1Char('@') + hostInUrl(host)
        + QLatin1Char(':') + QString::number(port);
}

QJsonObject TurnRelay::PageServer(const TurnCredentials& credentials) const
{
    return {
        { QStringLiteral("urls"), QStringLiteral("turn:%1:%2").arg(hostInUrl(host)).arg(port) },
        { QStringLiteral("username"), credentials.username },
        { QStringLiteral("credential"), credentials.credential },
    };
}

}
