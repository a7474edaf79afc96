#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace exhibition {

// A TURN server's username and password for a while.
struct TurnCredentials {
    QString username;
    QString credential;
};

// The TURN server the sound may be relayed through, and the secret it shares with this server
// (coturn's use-auth-secret and static-auth-secret). Nobody is given the secret: the pages and the
// server's own peer connections get credentials derived from it that expire (the TURN REST
// scheme): the username is "<expiry, in seconds since 1970>:<name>", the password
// base64(HMAC-SHA1(secret, username)), which the TURN server checks with the same secret.
struct TurnRelay {
    QString host;
    quint16 port { 3478 };
    QByteArray secret;
    // What `host` names, to which the pages' relayed candidates point.
    QList<QHostAddress> addresses;

    // The relay of a turn://host[:port] text, or nothing with `refusal` saying why in French;
    // credentials in the text are refused, since a command line is no place for them.
    static std::optional<TurnRelay> FromUrl(const QString& text, QString& refusal);
    // The secret a file holds, its ends' blanks trimmed, or nothing with `refusal` saying why in
    // French: a file missing, empty, or that others than its owner may read.
    static std::optional<QByteArray> ReadSecret(const QString& path, QString& refusal);

    // Credentials valid until `expiry` (seconds since 1970).
    TurnCredentials CredentialsUntil(qint64 expiry) const;
    // The relay with its credentials as webrtcbin's turn-server property takes it.
    QString PeerUrl(const TurnCredentials& credentials) const;
    // The relay with its credentials as a page's RTCPeerConnection takes it (an RTCIceServer).
    QJsonObject PageServer(const TurnCredentials& credentials) const;
};

// The name the credentials' usernames carry after their expiry.
inline constexpr char TurnName[] = "pieces";

}
