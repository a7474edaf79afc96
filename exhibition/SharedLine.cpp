#include "exhibition/SharedLine.h"

#include <memory>

namespace exhibition {

namespace {
const QByteArray LineKey = QByteArrayLiteral("pieces:line");
constexpr int TickMs = 250;
// A ticket's keys outlive a few of their machine's keepings; the line itself an idle day.
const QByteArray TicketSeconds = QByteArrayLiteral("12");
constexpr int KeepTicks = 16;
const QByteArray ServedSeconds = QByteArrayLiteral("30");
const QByteArray PlacesSeconds = QByteArrayLiteral("3");
const QByteArray LineSeconds = QByteArrayLiteral("86400");

QByteArray ticketKey(const QString& ticket)
{
    return QByteArrayLiteral("pieces:ticket:") + ticket.toLatin1();
}

QByteArray servedKey(const QString& ticket)
{
    return QByteArrayLiteral("pieces:served:") + ticket.toLatin1();
}
}

SharedLine::SharedLine(RedisAddress address, QByteArray password, QString machine, std::function<int()> freePlaces, QObject* parent)
    : QObject(parent)
    , m_redis(std::move(address), std::move(password))
    , m_machine(std::move(machine))
    , m_freePlaces(std::move(freePlaces))
{
    m_ticks.setInterval(TickMs);
    connect(&m_ticks, &QTimer::timeout, this, &SharedLine::tick);
    m_ticks.start();
    connect(&m_redis, &RedisClient::Ready, this, &SharedLine::joinAgain);
}

void SharedLine::joinAgain()
{
    m_taking = false;
    for (const QString& ticket : std::as_const(m_own)) {
        m_redis.Send({ "SET", ticketKey(ticket), m_pieces.value(ticket).toLatin1(), "EX", TicketSeconds });
        // Where it kept its place (the connection was lost, not Redis) it keeps it.
        m_redis.Send({ "LPOS", LineKey, ticket.toLatin1() }, [this, ticket](const RedisReply& found) {
            if (found.kind == RedisReply::Kind::Null && m_own.contains(ticket))
                m_redis.Send({ "RPUSH", LineKey, ticket.toLatin1() });
        });
    }
}

void SharedLine::Join(const QString& ticket, const QString& piece)
{
    m_own.append(ticket);
    m_pieces.insert(ticket, piece);
    m_redis.Send({ "SET", ticketKey(ticket), piece.toLatin1(), "EX", TicketSeconds });
    m_redis.Send({ "RPUSH", LineKey, ticket.toLatin1() });
    m_redis.Send({ "EXPIRE", LineKey, LineSeconds });
}

void SharedLine::Leave(const QString& ticket)
{
    forget(ticket);
    m_redis.Send({ "LREM", LineKey, "1", ticket.toLatin1() });
    m_redis.Send({ "DEL", ticketKey(ticket), servedKey(ticket) });
}

void SharedLine::forget(const QString& ticket)
{
    m_own.removeOne(ticket);
    m_pieces.remove(ticket);
}

void SharedLine::Served(const QString& ticket, const QString& token)
{
    m_redis.Send({ "SET", servedKey(ticket), token.toLatin1(), "EX", ServedSeconds });
    m_taking = false;
}

void SharedLine::PutBack(const QString& ticket)
{
    m_redis.Send({ "LPUSH", LineKey, ticket.toLatin1() });
    m_taking = false;
}

void SharedLine::tick()
{
    if (!m_redis.Connected())
        return;
    const int free = m_freePlaces();
    m_redis.Send({ "SET", QByteArrayLiteral("pieces:places:") + m_machine.toLatin1(), QByteArray::number(free), "EX", PlacesSeconds });
    if (++m_ticksSinceKept >= KeepTicks) {
        m_ticksSinceKept = 0;
        for (const QString& ticket : std::as_const(m_own))
            m_redis.Send({ "EXPIRE", ticketKey(ticket), TicketSeconds });
    }
    if (free > 0 && !m_taking)
        takeHead();
    lookAtOwn();
}

void SharedLine::takeHead()
{
    // Only one machine pops each ticket; one whose page has gone (its piece expired) is passed.
    m_taking = true;
    m_redis.Send({ "LPOP", LineKey }, [this](const RedisReply& head) {
        if (head.kind != RedisReply::Kind::Bulk) {
            m_taking = false;
            return;
        }
        const QString ticket = QString::fromLatin1(head.text);
        m_redis.Send({ "GET", ticketKey(ticket) }, [this, ticket](const RedisReply& piece) {
            if (piece.kind != RedisReply::Kind::Bulk) {
                m_taking = false;
                return;
            }
            const bool own = m_own.contains(ticket);
            if (own) {
                forget(ticket);
                m_redis.Send({ "DEL", ticketKey(ticket) });
                m_taking = false;
            }
            emit Take(ticket, QString::fromLatin1(piece.text), own);
        });
    });
}

void SharedLine::lookAtOwn()
{
    if (m_own.isEmpty())
        return;
    // Tokens left for this machine's pages, then where they stand in the line.
    QList<QByteArray> served { "MGET" };
    const QStringList tickets = m_own;
    for (const QString& ticket : tickets)
        served << servedKey(ticket);
    m_redis.Send(served, [this, tickets](const RedisReply& tokens) {
        if (tokens.kind != RedisReply::Kind::Array || tokens.items.size() != tickets.size())
            return;
        for (qsizetype i = 0; i < tickets.size(); ++i) {
            if (tokens.items[i].kind != RedisReply::Kind::Bulk || !m_own.contains(tickets[i]))
                continue;
            forget(tickets[i]);
            m_redis.Send({ "DEL", servedKey(tickets[i]), ticketKey(tickets[i]) });
            emit ServedElsewhere(tickets[i], QString::fromLatin1(tokens.items[i].text));
        }
    });
    m_redis.Send({ "LRANGE", LineKey, "0", "-1" }, [this](const RedisReply& line) {
        if (line.kind != RedisReply::Kind::Array)
            return;
        std::map<QString, int> places;
        for (qsizetype i = 0; i < line.items.size(); ++i) {
            const QString ticket = QString::fromLatin1(line.items[i].text);
            if (m_own.contains(ticket))
                places.emplace(ticket, static_cast<int>(i) + 1);
        }
        emit Places(places);
    });
}

}
