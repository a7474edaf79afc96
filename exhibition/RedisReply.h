#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace exhibition {

// One reply of a Redis server, in its protocol (RESP 2): a status (+OK), an error (-ERR …), a
// whole number, a string (bulk), nothing (a null string or array), or an array of replies.
struct RedisReply {
    enum class Kind {
        Status,
        Error,
        Integer,
        Bulk,
        Null,
        Array,
    };
    Kind kind { Kind::Null };
    QByteArray text;
    qint64 integer { 0 };
    QList<RedisReply> items;
};

// The replies of a Redis connection as they come, in pieces: each whole reply is taken from the
// front of what has come. A reply beyond the bounds (a string of more than 1 MiB, an array of
// more than 65536 items or nested more than 4 deep), or anything that is not the protocol, makes
// the stream broken: the connection must be dropped.
class RedisReplies {
public:
    void Feed(const QByteArray& bytes);
    // The next whole reply, if it has come.
    std::optional<RedisReply> Next();
    bool Broken() const { return m_broken; }

    // What a command is sent as: an array of strings.
    static QByteArray Command(const QList<QByteArray>& words);

private:
    // The reply at `at`, moving `at` past it; nothing when it has not all come (or is broken).
    std::optional<RedisReply> parse(qsizetype& at, int depth);

    QByteArray m_received;
    bool m_broken { false };
};

}
