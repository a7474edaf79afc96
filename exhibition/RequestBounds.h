#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <deque>

namespace exhibition {

// Follows the requests a browser sends on one connection, as their bytes come, and tells as soon
// as one goes beyond what the exhibition takes: a head longer than MostHeadBytes, a body longer
// than MostBodyBytes, or a body whose length is not given first; a request that would start a
// session or a WebSocket from a page of another site (its Origin is not the Host it asks); an
// upgrade that is not a well-formed WebSocket handshake; more than MostWaitingRequests requests
// sent ahead of what the server has read. Only the head being read is kept; a body is counted,
// never held. After a WebSocket's head the rest is the socket's, which bounds its own messages.
// Positions count the connection's bytes from its first.
class RequestBounds {
public:
    enum class Verdict { Within, HeadTooLong, BodyTooLong, LengthMissing, ForeignOrigin, BadUpgrade, TooManyWaiting };

    static constexpr qsizetype MostHeadBytes = 16 * 1024;
    // The largest body a page sends is a piece's id.
    static constexpr qint64 MostBodyBytes = 4 * 1024;
    // A browser waits for each answer before it asks again on the same connection.
    static constexpr qsizetype MostWaitingRequests = 8;

    // Takes the next bytes of the connection; once a verdict is not Within, the connection is
    // to be refused and nothing more fed.
    Verdict Feed(QByteArrayView bytes);
    // The server has read the connection up to `position`.
    void Read(qint64 position);
    // How many of the connection's bytes have been fed.
    qint64 Fed() const { return m_fed; }
    // Nothing of a request has come since the last whole one.
    bool BetweenRequests() const { return m_head.isEmpty() && m_bodyLeft == 0; }
    // A WebSocket's head has come whole: what follows is the socket's.
    bool Upgraded() const { return m_upgraded; }
    // Where the last head began.
    qint64 HeadStart() const { return m_headStart; }
    // The server has read a request after which the connection closes (Connection: close, or
    // HTTP/1.0 without keep-alive).
    bool LastRead() const { return m_lastEnd >= 0 && m_read >= m_lastEnd; }

private:
    Verdict readHead(const QByteArray& head);
    Verdict requestEnded();

    QByteArray m_head;
    qint64 m_bodyLeft { 0 };
    bool m_upgraded { false };
    qint64 m_fed { 0 };
    qint64 m_headStart { 0 };
    qint64 m_read { 0 };
    // Where the whole requests not yet read by the server end.
    std::deque<qint64> m_waitingEnds;
    // Where the connection's last request ends, once it has come; -1 before.
    qint64 m_lastEnd { -1 };
    // The request whose body is being counted is the connection's last.
    bool m_closing { false };
};

}
