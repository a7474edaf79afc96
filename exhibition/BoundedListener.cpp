#include "exhibition/BoundedListener.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace exhibition {

namespace {
// After a refusal, what the browser still sends is read and dropped for a while, up to a bound,
// so that the refusal reaches it before the connection closes.
constexpr qint64 MostDroppedBytes = 64 * 1024;
constexpr int DroppingMs = 1000;

QByteArray refusal(RequestBounds::Verdict verdict)
{
    QByteArray status;
    QString message;
    switch (verdict) {
    case RequestBounds::Verdict::BodyTooLong:
        status = "413 Content Too Large";
        message = QStringLiteral("La requête est trop grande : %1 octets au plus.").arg(RequestBounds::MostBodyBytes);
        break;
    case RequestBounds::Verdict::HeadTooLong:
        status = "431 Request Header Fields Too Large";
        message = QStringLiteral("Les en-têtes de la requête sont trop longs.");
        break;
    default:
        status = "411 Length Required";
        message = QStringLiteral("La requête doit donner la longueur de son contenu.");
        break;
    }
    // As the server's other refusals, which the pages read.
    const QByteArray body = QJsonDocument(QJsonObject { { QStringLiteral("message"), message } }).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}
}

void BoundedListener::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setReadBufferSize(MostUnreadBytes);
    auto bounds = std::make_shared<RequestBounds>();
    // Connected before the HTTP server's own reading, which takes what this has looked at.
    connect(socket, &QTcpSocket::readyRead, socket, [socket, bounds] {
        const RequestBounds::Verdict verdict = bounds->Feed(socket->peek(socket->bytesAvailable()));
        if (verdict != RequestBounds::Verdict::Within)
            refuse(socket, verdict);
    });
    addPendingConnection(socket);
}

void BoundedListener::refuse(QTcpSocket* socket, RequestBounds::Verdict verdict)
{
    // Taken from the HTTP server, which reads nothing more of it; what it kept goes.
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->write(refusal(verdict));
    socket->flush();
    auto dropped = std::make_shared<qint64>(0);
    const auto drop = [socket, dropped] {
        *dropped += socket->skip(socket->bytesAvailable());
        if (*dropped > MostDroppedBytes)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::readyRead, socket, drop);
    drop();
    QTimer::singleShot(DroppingMs, socket, [socket] { socket->disconnectFromHost(); });
}

}
