#include "exhibition/PlacesAgent.h"

#include <QTcpSocket>

#include <algorithm>

namespace exhibition {

QByteArray AgentReply(int freePlaces, int places, bool draining)
{
    if (draining || freePlaces <= 0 || places <= 0)
        return QByteArrayLiteral("0%\n");
    // A machine with one place free out of many still gets some visitors.
    const int share = std::clamp(freePlaces * 100 / places, 1, 100);
    return QByteArray::number(share) + QByteArrayLiteral("%\n");
}

PlacesAgent::PlacesAgent(int places, std::function<int()> freePlaces, std::function<bool()> draining, QHostAddress front,
    QObject* parent)
    : QObject(parent)
    , m_places(places)
    , m_freePlaces(std::move(freePlaces))
    , m_draining(std::move(draining))
    , m_front(std::move(front))
{
    // Few connections wait: each is answered as soon as it comes.
    m_listener.setMaxPendingConnections(16);
    connect(&m_listener, &QTcpServer::newConnection, this, &PlacesAgent::answer);
}

quint16 PlacesAgent::Listen(const QHostAddress& address, quint16 port)
{
    return m_listener.listen(address, port) ? m_listener.serverPort() : 0;
}

void PlacesAgent::answer()
{
    while (QTcpSocket* check = m_listener.nextPendingConnection()) {
        connect(check, &QTcpSocket::disconnected, check, &QObject::deleteLater);
        if (m_front.isNull() || check->peerAddress().isEqual(m_front, QHostAddress::TolerantConversion))
            check->write(AgentReply(m_freePlaces(), m_places, m_draining()));
        check->disconnectFromHost();
        if (check->state() == QAbstractSocket::UnconnectedState)
            check->deleteLater();
    }
}

}
