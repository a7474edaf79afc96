/*
 * Decides which address a request counts for. VisitorPeer chooses between the connection's peer
 * and the forwarded address, and VisitorAddress reduces that choice to a network. A null result
 * means that no usable address was found.
 */
#include "exhibition/VisitorAddress.h"

#include <QList>

namespace exhibition {

namespace {
QHostAddress network(const QHostAddress& address)
{
    bool isIPv4 = false;
    // An IPv4 address mapped into IPv6 converts as well, so both forms of one address give the
    // same result.
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4);
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return {};
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes);
}
}

QHostAddress VisitorAddress(const QHostAddress& peer, const QByteArray& forwardedFor, const QHostAddress& proxy)
{
    const QHostAddress visitor = VisitorPeer(peer, forwardedFor, proxy);
    return visitor.isNull() ? QHostAddress() : network(visitor);
}

QHostAddress VisitorPeer(const QHostAddress& peer, const QByteArray& forwardedFor, const QHostAddress& proxy)
{
    // Any client can send this field, so it counts only when the connection comes from the proxy.
    if (proxy.isNull() || !peer.isEqual(proxy, QHostAddress::TolerantConversion))
        return peer;
    const QByteArray last = forwardedFor.split(',').last().trimmed();
    QHostAddress visitor;
    if (!visitor.setAddress(QString::fromLatin1(last)))
        return {};
    return visitor;
}

}
