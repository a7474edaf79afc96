#include "exhibition/BoundedConnection.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace exhibition {

namespace {
// After a refusal, what the browser still sends is read and dropped for a while, up to a bound,
// so that the refusal reaches it before the connection closes.
constexpr qint64 MostDroppedBytes = 64 * 1024;
constexpr int DroppingMs = 1000;

QByteArray refusalOf(RequestBounds::Verdict verdict)
{
    switch (verdict) {
    case RequestBounds::Verdict::BodyTooLong:
        return BoundedConnection::Refusal("413 Content Too Large",
            QStringLiteral("La requête est trop grande : %1 octets au plus.").arg(RequestBounds::MostBodyBytes));
    case RequestBounds::Verdict::HeadTooLong:
        return BoundedConnection::Refusal("431 Request Header Fields Too Large", QStringLiteral("Les en-têtes de la requête sont trop longs."));
    case RequestBounds::Verdict::LengthMissing:
        return BoundedConnection::Refusal("411 Length Required", QStringLiteral("La requête doit donner la longueur de son contenu."));
    case RequestBounds::Verdict::ForeignOrigin:
        return BoundedConnection::Refusal("403 Forbidden", QStringLiteral("Les séances ne s'ouvrent que depuis les pages de ce site."));
    case RequestBounds::Verdict::BadUpgrade:
        return BoundedConnection::Refusal("400 Bad Request", QStringLiteral("La demande de WebSocket est mal formée."));
    case RequestBounds::Verdict::TooManyWaiting:
        return BoundedConnection::Refusal("429 Too Many Requests",
            QStringLiteral("Trop de requêtes à la fois : attendez chaque réponse avant de demander encore."));
    case RequestBounds::Verdict::Within:
        break;
    }
    Q_UNREACHABLE();
    return {};
}
}

BoundedConnection::BoundedConnection(QTcpSocket* socket)
    : QObject(socket)
    , m_socket(socket)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BoundedConnection::deadlinePassed);
    // Connected before the reader, which takes what this has looked at.
    connect(m_socket, &QTcpSocket::readyRead, this, &BoundedConnection::arrived);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &BoundedConnection::written);
    connect(m_socket, &QTcpSocket::disconnected, this, &BoundedConnection::Closed);
    m_deadline.start(RequestMs);
}

void BoundedConnection::ReaderConnected()
{
    connect(m_socket, &QTcpSocket::readyRead, this, &BoundedConnection::readerDone);
}

QByteArray BoundedConnection::Refusal(const QByteArray& status, const QString& message)
{
    // As the server's other refusals, which the pages read.
    const QByteArray body = QJsonDocument(QJsonObject { { QStringLiteral("message"), message } }).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

void BoundedConnection::arrived()
{
    if (m_phase == Phase::Closing || m_phase == Phase::WebSocket)
        return;
    const qint64 unread = m_socket->bytesAvailable();
    const QByteArray fresh = m_socket->peek(unread).sliced(std::min(unread, m_fedUnread));
    m_fedUnread = unread;
    const qint64 fedBefore = m_bounds.Fed();
    const RequestBounds::Verdict verdict = m_bounds.Feed(fresh);
    if (verdict != RequestBounds::Verdict::Within) {
        refuse(refusalOf(verdict));
        return;
    }
    if (m_bounds.Upgraded()) {
        // A browser sends no frame before its handshake is answered.
        if (m_bounds.Fed() - fedBefore != fresh.size()) {
            refuse(refusalOf(RequestBounds::Verdict::BadUpgrade));
            return;
        }
        m_upgradeHead = m_bounds.Fed() - m_bounds.HeadStart();
        stopFollowing();
        m_phase = Phase::WebSocket;
        // The HTTP server hands the socket over to the WebSocket side next, which takes every
        // reader off it and reads its head later: this comes back before that.
        QMetaObject::invokeMethod(this, &BoundedConnection::followFrames, Qt::QueuedConnection);
        return;
    }
    if (m_bounds.BetweenRequests()) {
        m_phase = Phase::Idle;
        m_deadline.start(IdleMs);
    } else if (m_phase == Phase::Idle) {
        m_phase = Phase::AwaitingRequest;
        m_deadline.start(RequestMs);
    }
}

void BoundedConnection::readerDone()
{
    if (m_phase == Phase::Closing || m_phase == Phase::WebSocket)
        return;
    m_fedUnread = m_socket->bytesAvailable();
    m_bounds.Read(m_bounds.Fed() - m_fedUnread);
    if (m_socket->bytesToWrite() > MostUnsentBytes) {
        // The browser does not read its answers: nothing more is kept for it.
        cut();
    } else if (m_bounds.LastRead()) {
        close();
    }
}

void BoundedConnection::written()
{
    // An answer still going out to a slow browser keeps its connection.
    if (m_phase == Phase::Idle)
        m_deadline.start(IdleMs);
}

void BoundedConnection::deadlinePassed()
{
    switch (m_phase) {
    case Phase::AwaitingRequest:
        refuse(Refusal("408 Request Timeout", QStringLiteral("La requête est arrivée trop lentement.")));
        break;
    case Phase::Idle:
        close();
        break;
    case Phase::Closing:
        cut();
        break;
    case Phase::WebSocket:
        break;
    }
}

void BoundedConnection::refuse(const QByteArray& answer)
{
    // Taken from the HTTP server's reader, which reads nothing more of it; what it kept goes.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    m_socket->write(answer);
    m_socket->flush();
    m_phase = Phase::Closing;
    connect(m_socket, &QTcpSocket::readyRead, this, &BoundedConnection::drop);
    drop();
    m_deadline.start(DroppingMs);
}

void BoundedConnection::close()
{
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    m_phase = Phase::Closing;
    // What the browser should still read of its answers has that long to go.
    m_deadline.start(IdleMs);
    m_socket->disconnectFromHost();
}

void BoundedConnection::drop()
{
    m_dropped += m_socket->skip(m_socket->bytesAvailable());
    if (m_dropped > MostDroppedBytes)
        m_socket->disconnectFromHost();
}

void BoundedConnection::followFrames()
{
    // Handed over, the socket has lost every connection the HTTP server's side had made to it.
    connect(m_socket, &QTcpSocket::disconnected, this, &BoundedConnection::Closed, Qt::UniqueConnection);
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        emit Closed();
        return;
    }
    // Anything beyond the head came before its answer.
    if (m_socket->bytesAvailable() != m_upgradeHead) {
        cut();
        return;
    }
    // The handshake reads the head before anything more comes; then each frame's bytes are
    // looked at before the WebSocket reads them, and what it left noted once it has.
    m_fedUnread = 0;
    connect(m_socket, &QTcpSocket::readyRead, this, &BoundedConnection::framesArrived);
    connect(m_socket, &QTcpSocket::channelReadyRead, this, [this] { m_fedUnread = m_socket->bytesAvailable(); });
}

void BoundedConnection::framesArrived()
{
    const qint64 unread = m_socket->bytesAvailable();
    const QByteArray fresh = m_socket->peek(unread).sliced(std::min(unread, m_fedUnread));
    m_fedUnread = unread;
    if (m_frames.Feed(fresh) != ClientFrames::Verdict::Within)
        cut();
}

void BoundedConnection::cut()
{
    stopFollowing();
    // Taken from the WebSocket first, which would read it closed.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    m_socket->abort();
}

void BoundedConnection::stopFollowing()
{
    m_deadline.stop();
    disconnect(m_socket, &QTcpSocket::readyRead, this, nullptr);
    disconnect(m_socket, &QTcpSocket::channelReadyRead, this, nullptr);
    disconnect(m_socket, &QTcpSocket::bytesWritten, this, nullptr);
}

}
