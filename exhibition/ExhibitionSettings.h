#pragma once

#include "exhibition/TurnRelay.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace exhibition {

// What the exhibition server is told on its command line.
struct ExhibitionSettings {
    QHostAddress address { QHostAddress::LocalHost };
    quint16 port { 8080 };
    // How many sessions may run at once.
    int maxSessions { 2 };
    // How long a session may last, in seconds.
    int timeLimitSeconds { 30 * 60 };
    // How long a session waits for its page to come (back) before it ends, in seconds.
    int graceSeconds { 10 };
    // Where the VNC viewer's files are.
    QString viewerFolder { QStringLiteral("/usr/share/novnc") };
    // The TURN server the sound may be relayed through, if any.
    std::optional<TurnRelay> relay;
};

}
