#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace exhibition {

// Takes the browsers' connections for the HTTP server, each followed by a BoundedConnection
// before and after the server reads it. No more than `connections` are open at once, nor more
// than `perVisitor` from one visitor (VisitorAddress; the reverse proxy's connections, all
// visitors' at once, are bounded by the total alone); beyond, a new connection is answered at
// once with a French refusal (503) and closed. No connection holds more unread data than
// MostUnreadBytes. When the system gives no more descriptors the listener waits a moment,
// rather than stopping to listen.
class BoundedListener : public QTcpServer {
    Q_OBJECT

public:
    struct Limits {
        int connections { 0 };
        int perVisitor { 0 };
        // The reverse proxy in front, if any.
        QHostAddress proxy;
    };

    explicit BoundedListener(Limits limits, QObject* parent = nullptr);

    // Room for a whole request within the bounds, and for the largest WebSocket message a page
    // may send.
    static constexpr qint64 MostUnreadBytes = 256 * 1024;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool full(const QHostAddress& peer, const QHostAddress& visitor) const;
    void closed(const QHostAddress& visitor);

    Limits m_limits;
    int m_open { 0 };
    QHash<QHostAddress, int> m_openByVisitor;
    QTimer m_acceptAgain;
};

}
