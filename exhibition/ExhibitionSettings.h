#pragma once

#include "exhibition/RedisClient.h"
#include "exhibition/SessionLimits.h"
#include "exhibition/TurnRelay.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace exhibition {

// What the exhibition server is told on its command line.
struct ExhibitionSettings {
    QHostAddress address { QHostAddress::LocalHost };
    quint16 port { 8080 };
    // How many sessions may run at once, and from one visitor (VisitorAddress).
    int maxSessions { 2 };
    int maxSessionsPerVisitor { 2 };
    // How many pages may wait in the line while every place is taken (LinePages); from one
    // visitor, as many as it may have sessions.
    int maxWaiting { 8 };
    // How many sessions are kept ready for the next visitors, within the places (ReadySessions).
    int readySessions { 1 };
    // How many browsers' connections may be open at once, and from one visitor.
    int maxConnections { 128 };
    int maxConnectionsPerVisitor { 16 };
    // The reverse proxy in front, whose X-Forwarded-For field names the visitors, if any.
    QHostAddress proxy;
    // The address the sound leaves from towards the visitors, when it is not the one listened on
    // (a server behind a proxy listens on the loopback); null for that one.
    QHostAddress soundAddress;
    // What each session may use of the machine.
    SessionLimits limits;
    // How long a session may last, in seconds.
    int timeLimitSeconds { 30 * 60 };
    // How long a session waits for its page to come (back) before it ends, in seconds.
    int graceSeconds { 10 };
    // Where the VNC viewer's files are.
    QString viewerFolder { QStringLiteral("/usr/share/novnc") };
    // The TURN server the sound may be relayed through, if any.
    std::optional<TurnRelay> relay;
    // As a machine of a pool behind a front: its name (MachineName.h), empty for a machine alone,
    // and the file whose presence drains it (no new session; those it holds go on), if any.
    QString machineName;
    QString drainFile;
    // The Redis server of the pool's shared line (SharedLine), if any, and its password.
    std::optional<RedisAddress> pool;
    QByteArray poolPassword;
};

}
