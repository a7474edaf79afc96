#pragma once

#include "exhibition/SessionLimits.h"

#include <QHostAddress>
#include <QString>

namespace exhibition {

// What the exhibition server is told on its command line.
struct ExhibitionSettings {
    QHostAddress address { QHostAddress::LocalHost };
    quint16 port { 8080 };
    // How many sessions may run at once.
    int maxSessions { 2 };
    // What each session may use of the machine.
    SessionLimits limits;
    // How long a session may last, in seconds.
    int timeLimitSeconds { 30 * 60 };
    // How long a session waits for its page to come (back) before it ends, in seconds.
    int graceSeconds { 10 };
    // Where the VNC viewer's files are.
    QString viewerFolder { QStringLiteral("/usr/share/novnc") };
    // The TURN server the sound may be relayed through (turn://user:password@host:port), if any.
    QString relay;
};

}
