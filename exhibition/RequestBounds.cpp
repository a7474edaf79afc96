/*
 * Splits one connection's bytes into HTTP requests and judges each head once it is whole. Feed
 * alternates between gathering a head and counting down a body; readHead checks the fields and
 * sets the body length, the upgrade and whether the connection closes; requestEnded notes where
 * each request ends. Read then removes the ends the server has passed, so Feed and Read must count
 * positions from the same first byte. After an upgrade or a closing request, no further head is
 * examined.
 */
#include "exhibition/RequestBounds.h"

#include <QList>
#include <QUrl>

#include <algorithm>

namespace exhibition {

namespace {
constexpr QByteArrayView HeadEnd { "\r\n\r\n" };

bool hasToken(const QByteArray& value, QByteArrayView token)
{
    const QList<QByteArray> tokens = value.split(',');
    return std::any_of(tokens.begin(), tokens.end(), [token](const QByteArray& each) {
        return each.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

// Whether a page's Origin ("scheme://host[:port]") names the host and port the request was sent
// to (its Host field); the scheme may differ, a TLS proxy in front answering for the server.
bool sameOrigin(const QByteArray& origin, const QByteArray& host)
{
    const QUrl page(QString::fromLatin1(origin), QUrl::StrictMode);
    const QUrl asked(QStringLiteral("http://") + QString::fromLatin1(host), QUrl::StrictMode);
    // An Origin of "null", as browsers send for opaque origins, has no host and so fails here.
    if (!page.isValid() || !asked.isValid() || page.host().isEmpty() || !page.path().isEmpty())
        return false;
    const int defaultPort = page.scheme() == QLatin1String("https") ? 443 : 80;
    if (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https"))
        return false;
    // Both sides take the page's default port: an https page without a port matches a Host without
    // one, at 443.
    return page.host() == asked.host() && page.port(defaultPort) == asked.port(defaultPort);
}

// A WebSocket key is 16 random bytes in base64.
bool webSocketKey(const QByteArray& key)
{
    const auto decoded = QByteArray::fromBase64Encoding(key, QByteArray::AbortOnBase64DecodingErrors);
    // Sixteen bytes make 24 base64 characters, two of them padding.
    return key.size() == 24 && decoded && decoded.decoded.size() == 16;
}
}

RequestBounds::Verdict RequestBounds::Feed(QByteArrayView bytes)
{
    // The bytes after an upgrade's head are left uncounted, so Fed stays at the head's end.
    while (!bytes.isEmpty() && !m_upgraded) {
        if (m_lastEnd >= 0) {
            // Nothing after the last request is answered.
            m_fed += bytes.size();
            break;
        }
        if (m_bodyLeft > 0) {
            const qsizetype skipped = static_cast<qsizetype>(std::min<qint64>(m_bodyLeft, bytes.size()));
            m_bodyLeft -= skipped;
            m_fed += skipped;
            bytes = bytes.sliced(skipped);
            if (m_bodyLeft == 0) {
                if (const Verdict verdict = requestEnded(); verdict != Verdict::Within)
                    return verdict;
            }
            continue;
        }
        // The end of the head may straddle what came before.
        const qsizetype searchFrom = std::max<qsizetype>(0, m_head.size() - (HeadEnd.size() - 1));
        // The head buffer never grows past MostHeadBytes, however much comes at once.
        const qsizetype appended = std::min(bytes.size(), MostHeadBytes - m_head.size());
        if (m_head.isEmpty())
            m_headStart = m_fed;
        m_head.append(bytes.first(appended));
        const qsizetype end = m_head.indexOf(HeadEnd, searchFrom);
        if (end < 0) {
            if (m_head.size() >= MostHeadBytes)
                return Verdict::HeadTooLong;
            m_fed += appended;
            bytes = bytes.sliced(appended);
            continue;
        }
        const qsizetype headSize = end + HeadEnd.size();
        // What follows the head goes back to the loop: 10 bytes held, 100 appended and a head of
        // 60 give 100 - (110 - 60) = 50 taken.
        const qsizetype taken = appended - (m_head.size() - headSize);
        m_fed += taken;
        bytes = bytes.sliced(taken);
        const Verdict verdict = readHead(m_head.first(headSize));
        m_head.clear();
        if (verdict != Verdict::Within)
            return verdict;
        // A request without a body ends with its head; otherwise the end is noted when the count
        // reaches 0.
        if (m_bodyLeft == 0) {
            if (const Verdict ended = requestEnded(); ended != Verdict::Within)
                return ended;
        }
    }
    return Verdict::Within;
}

void RequestBounds::Read(qint64 position)
{
    // A position lower than an earlier one changes nothing.
    m_read = std::max(m_read, position);
    while (!m_waitingEnds.empty() && m_waitingEnds.front() <= m_read)
        m_waitingEnds.pop_front();
}

RequestBounds::Verdict RequestBounds::requestEnded()
{
    // From this end on, Feed only counts what comes.
    if (m_closing)
        m_lastEnd = m_fed;
    m_waitingEnds.push_back(m_fed);
    // The eighth unread request passes, the ninth is refused.
    return static_cast<qsizetype>(m_waitingEnds.size()) > MostWaitingRequests ? Verdict::TooManyWaiting : Verdict::Within;
}

RequestBounds::Verdict RequestBounds::readHead(const QByteArray& head)
{
    // Each line keeps its "\r", which trimmed removes; the blank last lines have no colon and are
    // skipped.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    const QByteArray method = requestLine.first();
    const QByteArray version = requestLine.last();
    QByteArray host, origin, connection, upgrade, key, webSocketVersion;
    bool hasLength = false;
    // The fields after the request line.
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
            // toLongLong would accept a sign, so the digits are checked apart: "+5" is refused as
            // no length, 4097 as too long.
            const bool digits = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits)
                return Verdict::LengthMissing;
            // Too many digits for a number is too long as well.
            if (!number || length > MostBodyBytes)
                return Verdict::BodyTooLong;
            m_bodyLeft = length;
            hasLength = hasLength || length > 0;
        } else if (name == "transfer-encoding") {
            // A body in chunks says its length only at its end.
            return Verdict::LengthMissing;
        } else if (name == "host") {
            host = value;
        } else if (name == "origin") {
            origin = value;
        } else if (name == "connection") {
            // Repeated Connection fields are joined into one list; the empty first item matches no
            // token.
            connection += "," + value;
        } else if (name == "upgrade") {
            upgrade = value;
        } else if (name == "sec-websocket-key") {
            key = value;
        } else if (name == "sec-websocket-version") {
            webSocketVersion = value;
        }
    }
    // Either field alone counts as an attempt to upgrade, so that half a handshake is refused
    // instead of passing as a plain request.
    const bool upgrading = !upgrade.isEmpty() || hasToken(connection, "upgrade");
    if (upgrading) {
        if (method != "GET" || version != "HTTP/1.1" || upgrade.compare("websocket", Qt::CaseInsensitive) != 0
            || !hasToken(connection, "upgrade") || !webSocketKey(key) || webSocketVersion != "13" || hasLength)
            return Verdict::BadUpgrade;
    }
    // A page of another site may link here, but neither start a session nor open a socket.
    if ((upgrading || (method != "GET" && method != "HEAD")) && !origin.isEmpty() && !sameOrigin(origin, host))
        return Verdict::ForeignOrigin;
    // Set only once the head has passed its checks.
    m_upgraded = upgrading;
    m_closing = hasToken(connection, "close") || (version == "HTTP/1.0" && !hasToken(connection, "keep-alive"));
    return Verdict::Within;
}

}
