#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>

#include <functional>

namespace exhibition {

// What the front's agent check is told: the machine's weight among the others, as a share of
// its full weight, in proportion to its free places; "0%" when it has none or is being drained,
// so that the front sends it no new visitor while its sessions' sockets still reach it.
QByteArray AgentReply(int freePlaces, int places, bool draining);

// Answers the front's agent checks on a port of its own: each connection is told AgentReply of
// the places as they are now, then closed; nothing it sends is read. Behind a front that is named
// (`front` not null), only the front is answered.
class PlacesAgent : public QObject {
    Q_OBJECT

public:
    // `freePlaces` and `draining` are asked at each check.
    PlacesAgent(int places, std::function<int()> freePlaces, std::function<bool()> draining, QHostAddress front,
        QObject* parent = nullptr);

    // The port listened on, 0 when listening failed.
    quint16 Listen(const QHostAddress& address, quint16 port);

private:
    void answer();

    int m_places;
    std::function<int()> m_freePlaces;
    std::function<bool()> m_draining;
    QHostAddress m_front;
    QTcpServer m_listener;
};

}
