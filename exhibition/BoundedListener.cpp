#include "exhibition/BoundedListener.h"

#include "exhibition/BoundedConnection.h"
#include "exhibition/VisitorAddress.h"

#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace exhibition {

namespace {
constexpr int AcceptAgainMs = 1000;

// Answers a connection beyond the bounds and closes it at once, holding nothing for it: what its
// browser has sent already is read first, so that closing does not reset the answer away.
void refuseAtOnce(qintptr descriptor)
{
    const int socket = static_cast<int>(descriptor);
    char unread[16 * 1024];
    (void)::recv(socket, unread, sizeof unread, MSG_DONTWAIT);
    const QByteArray answer = BoundedConnection::Refusal("503 Service Unavailable",
        QStringLiteral("Le serveur a trop de connexions ouvertes, réessayez dans un instant."));
    (void)::send(socket, answer.constData(), static_cast<size_t>(answer.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

QHostAddress peerOf(qintptr descriptor)
{
    sockaddr_storage address {};
    socklen_t size = sizeof address;
    if (::getpeername(static_cast<int>(descriptor), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&address));
}
}

BoundedListener::BoundedListener(Limits limits, QObject* parent)
    : QTcpServer(parent)
    , m_limits(std::move(limits))
{
    m_acceptAgain.setSingleShot(true);
    connect(&m_acceptAgain, &QTimer::timeout, this, &QTcpServer::resumeAccepting);
    // Out of descriptors, the server stops accepting; it tries again in a moment.
    connect(this, &QTcpServer::acceptError, this, [this] { m_acceptAgain.start(AcceptAgainMs); });
}

bool BoundedListener::full(const QHostAddress& peer, const QHostAddress& visitor) const
{
    if (m_open >= m_limits.connections)
        return true;
    const bool throughProxy = !m_limits.proxy.isNull() && peer.isEqual(m_limits.proxy, QHostAddress::TolerantConversion);
    return !throughProxy && m_openByVisitor.value(visitor) >= m_limits.perVisitor;
}

void BoundedListener::incomingConnection(qintptr descriptor)
{
    const QHostAddress peer = peerOf(descriptor);
    // Which visitor a connection of the proxy's is for shows only in its requests.
    const QHostAddress visitor = VisitorAddress(peer, {}, {});
    if (full(peer, visitor)) {
        refuseAtOnce(descriptor);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(static_cast<int>(descriptor));
        return;
    }
    socket->setReadBufferSize(MostUnreadBytes);
    ++m_open;
    ++m_openByVisitor[visitor];
    // Counted until its descriptor closes, whoever holds it then (the HTTP server, a WebSocket).
    auto* following = new BoundedConnection(socket);
    auto counted = std::make_shared<bool>(true);
    const auto release = [this, visitor, counted] {
        if (*counted) {
            *counted = false;
            closed(visitor);
        }
    };
    connect(following, &BoundedConnection::Closed, this, release);
    connect(following, &QObject::destroyed, this, release);
    addPendingConnection(socket);
    following->ReaderConnected();
}

void BoundedListener::closed(const QHostAddress& visitor)
{
    --m_open;
    if (--m_openByVisitor[visitor] <= 0)
        m_openByVisitor.remove(visitor);
}

}
