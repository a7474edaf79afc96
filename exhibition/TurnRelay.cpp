#include "exhibition/TurnRelay.h"

#include "exhibition/SecretFile.h"

#include <QMessageAuthenticationCode>
#include <QUrl>

namespace exhibition {

namespace {
QString hostInUrl(const QString& host)
{
    // A colon means an IPv6 address, which needs brackets so that its own colons stay apart from
    // the one before the port.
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
    // port() is -1 when the text gives none, so only an explicit 0 is refused here and the default
    // is filled in below. Even a lone trailing slash counts as a path and is refused.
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
    return ReadSecretFile(path, QStringLiteral("du secret TURN"), refusal);
}

TurnCredentials TurnRelay::CredentialsUntil(qint64 expiry) const
{
    // An expiry of 2000 gives "2000:pieces". The signature covers exactly these bytes, so the
    // username must be passed on unchanged.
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
