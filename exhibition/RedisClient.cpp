/*
 * Pairs commands with replies purely by order: Send writes a command and queues its callback, and
 * received gives each parsed reply to the callback at the front. The connection runs in a loop of
 * connectAgain, an optional AUTH, Ready, then lost, which fails the callbacks still queued and
 * starts the retry timer. Send refuses commands until m_ready is set, so nothing can get ahead of
 * AUTH.
 */
#include "exhibition/RedisClient.h"

#include <QHostAddress>
#include <QUrl>

#include <cstdio>

namespace exhibition {

namespace {
constexpr int MostWaiting = 1024;
constexpr int RetryMs = 500;

RedisReply error(const QByteArray& text)
{
    return { RedisReply::Kind::Error, text, 0, {} };
}
}

std::optional<RedisAddress> RedisAddress::FromUrl(const QString& text, QString& refusal)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("redis") || url.host().isEmpty()
        || !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment()) {
        refusal = QStringLiteral("adresse Redis invalide « %1 » (redis://HÔTE:PORT).").arg(text);
        return std::nullopt;
    }
    if (!url.userInfo().isEmpty()) {
        refusal = QStringLiteral("l'adresse Redis ne doit porter ni utilisateur ni mot de passe : donnez le mot de passe par --pool-password-file.");
        return std::nullopt;
    }
    const int port = url.port(6379);
    if (port <= 0 || port > 65535) {
        refusal = QStringLiteral("port Redis invalide dans « %1 ».").arg(text);
        return std::nullopt;
    }
    return RedisAddress { url.host(), static_cast<quint16>(port) };
}

RedisClient::RedisClient(RedisAddress address, QByteArray password, QObject* parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_password(std::move(password))
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &RedisClient::connectAgain);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        // Half a reply left from the previous connection would corrupt the first one here, and a
        // broken parser stays broken until replaced.
        m_replies = RedisReplies();
        if (m_password.isEmpty()) {
            m_ready = true;
            emit Ready();
            return;
        }
        // Written directly, as Send would refuse it: m_ready is still false.
        m_socket.write(RedisReplies::Command({ QByteArrayLiteral("AUTH"), m_password }));
        m_waiting.push_back([this](const RedisReply& reply) {
            if (reply.kind == RedisReply::Kind::Error) {
                std::fprintf(stderr, "Redis refuse le mot de passe : %s\n", reply.text.constData());
                m_socket.abort();
                return;
            }
            m_ready = true;
            emit Ready();
        });
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &RedisClient::received);
    connect(&m_socket, &QTcpSocket::disconnected, this, &RedisClient::lost);
    // A failed connection attempt emits no disconnected, so the retry is started from here.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            lost();
    });
    connectAgain();
}

RedisClient::~RedisClient()
{
    // Otherwise abort would reach lost and call the waiting callbacks during destruction.
    m_socket.disconnect(this);
    m_socket.abort();
}

void RedisClient::connectAgain()
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        m_socket.connectToHost(m_address.host, m_address.port);
}

void RedisClient::Send(const QList<QByteArray>& words, Done done)
{
    if (!Connected() || static_cast<int>(m_waiting.size()) >= MostWaiting) {
        // The callback runs before Send returns here, unlike for a command that is written.
        if (done)
            done(error(QByteArrayLiteral("non connecté")));
        return;
    }
    m_socket.write(RedisReplies::Command(words));
    // An empty callback is queued too: its reply still comes, and must not go to the next
    // command's.
    m_waiting.push_back(std::move(done));
}

void RedisClient::received()
{
    m_replies.Feed(m_socket.readAll());
    while (auto reply = m_replies.Next()) {
        if (m_waiting.empty()) {
            m_socket.abort();
            return;
        }
        Done done = std::move(m_waiting.front());
        // Taken off before the call, because the callback may itself send or lose the connection.
        m_waiting.pop_front();
        if (done)
            done(*reply);
    }
    if (m_replies.Broken())
        m_socket.abort();
}

void RedisClient::lost()
{
    // Cleared first, so that a callback that sends again is refused at once instead of queueing on
    // the dead connection.
    m_ready = false;
    answerAll(QByteArrayLiteral("connexion perdue"));
    if (!m_retry.isActive())
        m_retry.start();
}

void RedisClient::answerAll(const QByteArray& text)
{
    std::deque<Done> waiting;
    waiting.swap(m_waiting);
    for (Done& done : waiting) {
        if (done)
            done(error(text));
    }
}

}
