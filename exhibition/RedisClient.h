#pragma once

#include "exhibition/RedisReply.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

namespace exhibition {

// Where the pool's Redis server is: a redis://host[:port] text, host an address (a loopback one,
// or one of the machines' own network); a password in the text is refused, since a command line
// is no place for it (it comes from a file, TurnRelay::ReadSecret).
struct RedisAddress {
    QString host;
    quint16 port { 6379 };

    static std::optional<RedisAddress> FromUrl(const QString& text, QString& refusal);
};

// A connection to Redis that sends commands and hands each its reply, in order, without blocking:
// it connects by itself, says its password first when it has one, and connects again half a
// second after it is lost. A command sent while it is not connected, or whose connection is lost
// before its reply, gets an error reply. At most 1024 commands wait for their replies.
class RedisClient : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const RedisReply& reply)>;

    RedisClient(RedisAddress address, QByteArray password, QObject* parent = nullptr);
    // The commands that wait are dropped, unanswered: their callers go with it.
    ~RedisClient() override;

    void Send(const QList<QByteArray>& words, Done done = {});
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState && m_ready; }

signals:
    // Connected (and its password taken) again.
    void Ready();

private:
    void connectAgain();
    void received();
    void lost();
    void answerAll(const QByteArray& error);

    RedisAddress m_address;
    QByteArray m_password;
    QTcpSocket m_socket;
    RedisReplies m_replies;
    std::deque<Done> m_waiting;
    QTimer m_retry;
    bool m_ready { false };
};

}
