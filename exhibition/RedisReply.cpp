/*
 * Cuts a byte stream into whole Redis replies and builds commands in the same format. Feed appends
 * to a buffer; Next parses from its front and removes bytes only when a reply is complete, so an
 * incomplete one is parsed again from its start after more arrives. Nothing returned means either
 * wait or give up, and Broken tells which; once broken, it stays so.
 */
#include "exhibition/RedisReply.h"

namespace exhibition {

namespace {
constexpr qint64 MostBulk = 1 << 20;
constexpr qint64 MostItems = 65536;
constexpr int MostDepth = 4;
// A line (a status, an error, a number) longer than this is not the protocol.
constexpr qsizetype MostLine = 4096;
}

void RedisReplies::Feed(const QByteArray& bytes)
{
    m_received += bytes;
}

std::optional<RedisReply> RedisReplies::Next()
{
    if (m_broken)
        return std::nullopt;
    qsizetype at = 0;
    auto reply = parse(at, 0);
    if (reply)
        m_received.remove(0, at);
    return reply;
}

std::optional<RedisReply> RedisReplies::parse(qsizetype& at, int depth)
{
    const qsizetype end = m_received.indexOf("\r\n", at);
    if (end < 0) {
        if (m_received.size() - at > MostLine)
            m_broken = true;
        return std::nullopt;
    }
    // The outermost reply is at depth 0, so items pass at depth 4 and break the stream at depth 5.
    if (end - at > MostLine || end == at || depth > MostDepth) {
        m_broken = true;
        return std::nullopt;
    }
    const char kind = m_received[at];
    const QByteArray line = m_received.mid(at + 1, end - at - 1);
    qsizetype next = end + 2;
    RedisReply reply;
    if (kind == '+' || kind == '-') {
        reply.kind = kind == '+' ? RedisReply::Kind::Status : RedisReply::Kind::Error;
        reply.text = line;
        at = next;
        return reply;
    }
    bool number = false;
    const qint64 value = line.toLongLong(&number);
    if (!number) {
        m_broken = true;
        return std::nullopt;
    }
    if (kind == ':') {
        reply.kind = RedisReply::Kind::Integer;
        reply.integer = value;
    } else if (kind == '$' || kind == '*') {
        if (value == -1) {
            reply.kind = RedisReply::Kind::Null;
        } else if (value < 0 || value > (kind == '$' ? MostBulk : MostItems)) {
            // Judged on the announced size, before the bytes are awaited.
            m_broken = true;
            return std::nullopt;
        } else if (kind == '$') {
            // For "$3\r\nfoo\r\n" next is 4, so 4 + 3 + 2 = 9 bytes must be there, closing line
            // end included.
            if (m_received.size() < next + value + 2)
                return std::nullopt;
            if (m_received.mid(next + value, 2) != "\r\n") {
                m_broken = true;
                return std::nullopt;
            }
            reply.kind = RedisReply::Kind::Bulk;
            reply.text = m_received.mid(next, value);
            next += value + 2;
        } else {
            reply.kind = RedisReply::Kind::Array;
            for (qint64 i = 0; i < value; ++i) {
                auto item = parse(next, depth + 1);
                // The items read so far are dropped; the caller's position has not moved, so the
                // array is read anew later.
                if (!item)
                    return std::nullopt;
                reply.items.append(std::move(*item));
            }
        }
    } else {
        m_broken = true;
        return std::nullopt;
    }
    at = next;
    return reply;
}

QByteArray RedisReplies::Command(const QList<QByteArray>& words)
{
    QByteArray command = '*' + QByteArray::number(words.size()) + "\r\n";
    // Lengths count bytes, so a word may hold spaces or line ends.
    for (const QByteArray& word : words)
        command += '$' + QByteArray::number(word.size()) + "\r\n" + word + "\r\n";
    return command;
}

}
