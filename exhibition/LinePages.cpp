#include "exhibition/LinePages.h"

#include "exhibition/RandomToken.h"
#include "exhibition/WebPages.h"

#include <QJsonDocument>

#include <vector>

namespace exhibition {

namespace {
// A page of the line sends nothing but the answers to pings, which are smaller.
constexpr qint64 MostIncoming = 1024;
// How often the pages are pinged: one that has not answered by the next ping has gone.
constexpr int PingMs = 15 * 1000;
}

LinePages::LinePages(WaitingLine::Bounds bounds, int places, std::chrono::seconds limit, Opener open, QObject* parent)
    : QObject(parent)
    , m_line(bounds)
    , m_estimate(places, limit)
    , m_open(std::move(open))
{
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &LinePages::holdsPassed);
    m_pings.setInterval(PingMs);
    connect(&m_pings, &QTimer::timeout, this, &LinePages::ping);
    m_pings.start();
}

LinePages::~LinePages()
{
    for (const auto& [ticket, page] : m_pages) {
        page.socket->disconnect(this);
        page.socket->abort();
        delete page.socket;
    }
}

bool LinePages::HasRoom() const
{
    return !m_closed && m_line.HasRoom();
}

void LinePages::Take(std::unique_ptr<QWebSocket> socket, const catalogue::Piece& piece, const QHostAddress& visitor)
{
    if (m_closed) {
        QWebSocket* refused = socket.release();
        connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
        close(refused, ServerStopping, ClosingOf(ServerStopping).reason);
        return;
    }
    const QString ticket = RandomToken();
    switch (m_line.Join(ticket, visitor)) {
    case WaitingLine::Joining::LineFull:
        Refuse(std::move(socket), true, FullMessage());
        return;
    case WaitingLine::Joining::VisitorFull:
        Refuse(std::move(socket), false,
            QStringLiteral("Vous attendez déjà dans la file depuis d'autres pages : fermez-en une pour attendre dans celle-ci."));
        return;
    case WaitingLine::Joining::Joined:
        break;
    }
    QWebSocket* page = socket.release();
    page->setParent(this);
    page->setMaxAllowedIncomingMessageSize(MostIncoming);
    page->setMaxAllowedIncomingFrameSize(MostIncoming);
    m_pages.emplace(ticket, Page { .socket = page, .piece = &piece, .visitor = visitor });
    emit Joined(ticket, piece.id);
    connect(page, &QWebSocket::disconnected, this, [this, ticket] { left(ticket); });
    const auto refuseMessage = [page] { close(page, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("message refusé")); };
    connect(page, &QWebSocket::textMessageReceived, this, refuseMessage);
    connect(page, &QWebSocket::binaryMessageReceived, this, refuseMessage);
    connect(page, &QWebSocket::pong, this, [this, ticket] {
        if (const auto found = m_pages.find(ticket); found != m_pages.end())
            found->second.answeredPing = true;
    });
    tellPlaces();
}

void LinePages::Refuse(std::unique_ptr<QWebSocket> socket, bool full, const QString& message)
{
    QWebSocket* page = socket.release();
    connect(page, &QWebSocket::disconnected, page, &QObject::deleteLater);
    send(page, { { QStringLiteral("type"), full ? QStringLiteral("full") : QStringLiteral("refused") }, { QStringLiteral("message"), message } });
    close(page, Refused, full ? QStringLiteral("file pleine") : QStringLiteral("refusé"));
}

void LinePages::SessionStarted(const QString& token)
{
    m_estimate.Started(token, WaitingLine::Clock::now());
}

void LinePages::SessionEnded(const QString& token)
{
    m_estimate.Ended(token, WaitingLine::Clock::now());
}

void LinePages::PlaceFreed()
{
    if (m_closed)
        return;
    for (auto waiting = m_line.Waiting(); !waiting.empty(); waiting = m_line.Waiting()) {
        const QString ticket = waiting.front();
        Page& page = m_pages.at(ticket);
        const Opening opening = m_open(*page.piece, page.visitor);
        // Taken after all: the head waits for the next.
        if (opening.noPlace)
            break;
        if (!opening.token.isEmpty()) {
            m_line.Serve(WaitingLine::Clock::now());
            page.token = opening.token;
            send(page.socket, { { QStringLiteral("type"), QStringLiteral("session") }, { QStringLiteral("token"), opening.token } });
            armHold();
            break;
        }
        // The place is still free, for the next.
        m_line.Leave(ticket);
        send(page.socket, { { QStringLiteral("type"), QStringLiteral("refused") }, { QStringLiteral("message"), opening.refusal } });
        close(page.socket, NotStarted, ClosingOf(NotStarted).reason);
    }
    tellPlaces();
}

void LinePages::Claimed(const QString& token)
{
    for (const auto& [ticket, page] : m_pages) {
        if (page.token == token && m_line.Claim(ticket)) {
            armHold();
            close(page.socket, QWebSocketProtocol::CloseCodeNormal, QStringLiteral("place prise"));
            return;
        }
    }
}

void LinePages::Close(const PageClosing& closing)
{
    m_closed = true;
    std::vector<QWebSocket*> open;
    for (const auto& [ticket, page] : m_pages)
        open.push_back(page.socket);
    for (QWebSocket* page : open)
        close(page, closing.code, closing.reason);
}

void LinePages::ServedElsewhere(const QString& ticket, const QString& token)
{
    // The head here is the head of the shared line's pages of this machine: the one served.
    const auto served = m_line.Serve(WaitingLine::Clock::now());
    if (!served)
        return;
    Page& page = m_pages.at(*served);
    if (*served != ticket) {
        m_line.Leave(*served);
        return;
    }
    page.token = token;
    send(page.socket, { { QStringLiteral("type"), QStringLiteral("session") }, { QStringLiteral("token"), token } });
    // The place is the other machine's to hold.
    m_line.Claim(ticket);
    close(page.socket, QWebSocketProtocol::CloseCodeNormal, QStringLiteral("place prise"));
    tellPlaces();
}

void LinePages::SetPlaces(const std::map<QString, int>& places)
{
    m_sharedPlaces = places;
    tellPlaces();
}

void LinePages::left(const QString& ticket)
{
    const auto found = m_pages.find(ticket);
    if (found == m_pages.end())
        return;
    const QString token = found->second.token;
    found->second.socket->deleteLater();
    m_pages.erase(found);
    m_sharedPlaces.erase(ticket);
    emit Left(ticket);
    if (m_line.Leave(ticket)) {
        armHold();
        emit Abandoned(token);
    }
    tellPlaces();
}

void LinePages::holdsPassed()
{
    for (const QString& ticket : m_line.Expire(WaitingLine::Clock::now())) {
        const auto found = m_pages.find(ticket);
        if (found == m_pages.end())
            continue;
        close(found->second.socket, Refused, QStringLiteral("place non prise"));
        emit Abandoned(found->second.token);
    }
    armHold();
}

void LinePages::armHold()
{
    const auto next = m_line.NextExpiry();
    if (!next) {
        m_hold.stop();
        return;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*next - WaitingLine::Clock::now());
    m_hold.start(std::max<std::chrono::milliseconds>(left, std::chrono::milliseconds(0)));
}

void LinePages::tellPlaces()
{
    int place = 0;
    for (const QString& ticket : m_line.Waiting()) {
        Page& page = m_pages.at(ticket);
        ++place;
        // In a shared line, the place among every machine's pages.
        if (const auto shared = m_sharedPlaces.find(ticket); shared != m_sharedPlaces.end())
            place = std::max(place, shared->second);
        if (page.told == place)
            continue;
        page.told = place;
        send(page.socket, { { QStringLiteral("type"), QStringLiteral("place") }, { QStringLiteral("place"), place },
            { QStringLiteral("seconds"), static_cast<qint64>(m_estimate.For(place).count()) } });
    }
}

void LinePages::ping()
{
    std::vector<QWebSocket*> gone;
    for (auto& [ticket, page] : m_pages) {
        if (!page.answeredPing) {
            gone.push_back(page.socket);
            continue;
        }
        page.answeredPing = false;
        page.socket->ping();
    }
    for (QWebSocket* page : gone)
        page->abort();
}

void LinePages::send(QWebSocket* socket, const QJsonObject& message)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void LinePages::close(QWebSocket* socket, quint16 code, const QString& reason)
{
    // Closed once the WebSocket side is done with the handshake, which looks at a socket it
    // has handed over once more, and would find it closed.
    QMetaObject::invokeMethod(socket, [socket, code, reason] {
        socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    }, Qt::QueuedConnection);
}

}
