#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace exhibition {

// Follows the requests a browser sends on one connection, as their bytes come, and tells as soon
// as one goes beyond what the exhibition takes: a head longer than MostHeadBytes, a body longer
// than MostBodyBytes, or a body whose length is not given first. Only the head being read is
// kept; a body is counted, never held. After a head that asks for a WebSocket the rest is the
// socket's, which bounds its own messages.
class RequestBounds {
public:
    enum class Verdict { Within, HeadTooLong, BodyTooLong, LengthMissing };

    static constexpr qsizetype MostHeadBytes = 16 * 1024;
    // The largest body a page sends is a piece's id.
    static constexpr qint64 MostBodyBytes = 4 * 1024;

    // Takes the next bytes of the connection; once a verdict is not Within, the connection is
    // to be refused and nothing more fed.
    Verdict Feed(QByteArrayView bytes);

private:
    Verdict readHead(const QByteArray& head);

    QByteArray m_head;
    qint64 m_bodyLeft { 0 };
    bool m_upgraded { false };
};

}
