#pragma once

#include "exhibition/ClientFrames.h"
#include "exhibition/RequestBounds.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace exhibition {

// One browser's connection as the HTTP server's reader sees it, followed on both sides of that
// reader: what comes is looked at before the reader takes it (RequestBounds), what the reader
// left is noted after. A request beyond the bounds is answered at once with a French refusal and
// the connection closed; so is one that has not come whole within RequestMs of its first byte
// (or of the connection's opening). A connection idle for IdleMs between requests is closed, and
// one after a request that asked for it (Connection: close, HTTP/1.0) once it is answered; one
// whose browser leaves more than MostUnsentBytes of answers unread is cut. Once a WebSocket's
// head has come, the socket is the WebSocket's: only its frames are followed (ClientFrames), and
// it is cut at the first that is not masked, or at any that came before its handshake's answer.
class BoundedConnection : public QObject {
    Q_OBJECT

public:
    static constexpr int RequestMs = 10 * 1000;
    static constexpr int IdleMs = 30 * 1000;
    // Room for a few answers: the largest file a page loads is about 100 KiB.
    static constexpr qint64 MostUnsentBytes = 1024 * 1024;

    // Follows `socket`, whose reader is connected next; the object is the socket's child.
    explicit BoundedConnection(QTcpSocket* socket);
    // Called once the reader is connected.
    void ReaderConnected();

    // A whole HTTP answer that refuses, in French, and closes the connection.
    static QByteArray Refusal(const QByteArray& status, const QString& message);

signals:
    // The connection has closed, whoever held it then (the HTTP server, a WebSocket); once or more.
    void Closed();

private:
    enum class Phase {
        // A request is awaited or coming, and must come whole before the deadline.
        AwaitingRequest,
        // Between requests, until the idle deadline.
        Idle,
        // Refused, or its last request answered: what comes is dropped until it closes.
        Closing,
        // A WebSocket's.
        WebSocket,
    };

    void arrived();
    void readerDone();
    void written();
    void deadlinePassed();
    void refuse(const QByteArray& answer);
    void close();
    void drop();
    void stopFollowing();
    void followFrames();
    void framesArrived();
    void cut();

    QTcpSocket* m_socket;
    RequestBounds m_bounds;
    ClientFrames m_frames;
    // The size of the WebSocket's head, which its handshake reads.
    qint64 m_upgradeHead { 0 };
    Phase m_phase { Phase::AwaitingRequest };
    QTimer m_deadline;
    // How many of the unread bytes have been fed already: they come first, the reader taking
    // from the front.
    qint64 m_fedUnread { 0 };
    qint64 m_dropped { 0 };
};

}
