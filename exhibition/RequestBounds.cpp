#include "exhibition/RequestBounds.h"

#include <QList>

#include <algorithm>

namespace exhibition {

namespace {
constexpr QByteArrayView HeadEnd { "\r\n\r\n" };
}

RequestBounds::Verdict RequestBounds::Feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && !m_upgraded) {
        if (m_bodyLeft > 0) {
            const qsizetype skipped = static_cast<qsizetype>(std::min<qint64>(m_bodyLeft, bytes.size()));
            m_bodyLeft -= skipped;
            bytes = bytes.sliced(skipped);
            continue;
        }
        // The end of the head may straddle what came before.
        const qsizetype searchFrom = std::max<qsizetype>(0, m_head.size() - (HeadEnd.size() - 1));
        const qsizetype appended = std::min(bytes.size(), MostHeadBytes - m_head.size());
        m_head.append(bytes.first(appended));
        const qsizetype end = m_head.indexOf(HeadEnd, searchFrom);
        if (end < 0) {
            if (m_head.size() >= MostHeadBytes)
                return Verdict::HeadTooLong;
            bytes = bytes.sliced(appended);
            continue;
        }
        const qsizetype headSize = end + HeadEnd.size();
        bytes = bytes.sliced(appended - (m_head.size() - headSize));
        const Verdict verdict = readHead(m_head.first(headSize));
        m_head.clear();
        if (verdict != Verdict::Within)
            return verdict;
    }
    return Verdict::Within;
}

RequestBounds::Verdict RequestBounds::readHead(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    // The request line first, then the fields.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.first(colon).trimmed().toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (name == "content-length") {
            bool number = false;
            const qint64 length = value.toLongLong(&number);
            const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits)
                return Verdict::LengthMissing;
            // Too many digits for a number is too long as well.
            if (!number || length > MostBodyBytes)
                return Verdict::BodyTooLong;
            m_bodyLeft = length;
        } else if (name == "transfer-encoding") {
            // A body in chunks says its length only at its end.
            return Verdict::LengthMissing;
        } else if (name == "upgrade" && value.compare("websocket", Qt::CaseInsensitive) == 0) {
            m_upgraded = true;
        }
    }
    return Verdict::Within;
}

}
