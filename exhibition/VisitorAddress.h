#pragma once

#include <QByteArray>
#include <QHostAddress>

namespace exhibition {

// The address that stands for one visitor in the bounds per visitor: the peer's; for requests
// that come through `proxy` (the reverse proxy in front, when the server is told of one), the last
// address of their X-Forwarded-For field, the one the proxy added (null when it gave none). An
// IPv6 address stands for its /64, the network one subscriber is given.
QHostAddress VisitorAddress(const QHostAddress& peer, const QByteArray& forwardedFor, const QHostAddress& proxy);

// The visitor's own address, whole, as the sound is sent to it: the peer's, or through `proxy`
// the last address of its X-Forwarded-For field (null when it gave none).
QHostAddress VisitorPeer(const QHostAddress& peer, const QByteArray& forwardedFor, const QHostAddress& proxy);

}
