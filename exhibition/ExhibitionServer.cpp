#include "exhibition/ExhibitionServer.h"

#include "catalogue/Catalogue.h"
#include "exhibition/BoundedListener.h"
#include "exhibition/Session.h"
#include "exhibition/StaticFiles.h"
#include "exhibition/WebPages.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebSocket>

#include <cstdio>
#include <vector>

namespace exhibition {

namespace {
using Status = QHttpServerResponse::StatusCode;

// The largest message a page may send: a viewer's messages are a few bytes each.
constexpr qint64 MostIncoming = 64 * 1024;

QHttpServerResponse html(const QByteArray& page, Status status = Status::Ok)
{
    return QHttpServerResponse(QByteArrayLiteral("text/html; charset=utf-8"), page, status);
}

QHttpServerResponse notFound()
{
    return html(MessagePage(QStringLiteral("Page introuvable"), QStringLiteral("Cette page n'existe pas.")), Status::NotFound);
}

QHttpServerResponse file(const std::optional<QByteArray>& contents, const QString& name)
{
    if (!contents)
        return notFound();
    return QHttpServerResponse(MediaType(name), *contents);
}

QHttpServerResponse resource(const QString& name)
{
    QFile reading(QStringLiteral(":/") + name);
    if (!reading.open(QIODevice::ReadOnly))
        return notFound();
    return file(reading.readAll(), name);
}

// 128 random bits from the system's source, in hexadecimal.
QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

QHttpServerResponse refusal(const QString& message, Status status)
{
    return QHttpServerResponse(QJsonObject { { QStringLiteral("message"), message } }, status);
}
}

ExhibitionServer::ExhibitionServer(ExhibitionSettings settings, SessionPrograms programs, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_programs(std::move(programs))
{
    addRoutes();
    connect(&m_http, &QAbstractHttpServer::newWebSocketConnection, this, &ExhibitionServer::takePage);
}

ExhibitionServer::~ExhibitionServer()
{
    for (const auto& [token, session] : m_sessions)
        delete session;
}

quint16 ExhibitionServer::Listen()
{
    auto* listener = new BoundedListener(&m_http);
    if (!listener->listen(m_settings.address, m_settings.port)) {
        delete listener;
        return 0;
    }
    m_http.bind(listener);
    return listener->serverPort();
}

void ExhibitionServer::addRoutes()
{
    m_http.route(QStringLiteral("/"), QHttpServerRequest::Method::Get, [] { return html(GalleryPage()); });
    m_http.route(QStringLiteral("/piece/<arg>"), QHttpServerRequest::Method::Get, [this](const QString& id) {
        const catalogue::Piece* piece = catalogue::FindPiece(id);
        if (!piece || piece->id != id)
            return notFound();
        if (full())
            return html(MessagePage(QStringLiteral("Toutes les places sont prises"), FullMessage()), Status::ServiceUnavailable);
        return html(PiecePage(*piece));
    });
    m_http.route(QStringLiteral("/sessions"), QHttpServerRequest::Method::Post,
        [this](const QHttpServerRequest& request) { return startSession(request); });
    m_http.route(QStringLiteral("/pictures/<arg>"), QHttpServerRequest::Method::Get, [](const QString& name) {
        return resource(QStringLiteral("pictures/") + name);
    });
    m_http.route(QStringLiteral("/static/<arg>"), QHttpServerRequest::Method::Get, [](const QString& name) {
        return resource(QStringLiteral("web/") + name);
    });
    // Only the viewer's library, not its own pages.
    m_http.route(QStringLiteral("/novnc/<arg>"), QHttpServerRequest::Method::Get, [this](const QUrl& path) {
        const QString name = path.path();
        if (!name.startsWith(QLatin1String("core/")) && !name.startsWith(QLatin1String("vendor/")))
            return notFound();
        return file(ReadBelow(m_settings.viewerFolder, name), name);
    });
    // The sessions' sockets are taken by the WebSocket side, which answers them.
    m_http.route(QStringLiteral("/vnc/<arg>"), [](const QUrl&, const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) != 0)
            notFound().write(std::move(responder));
    });
    m_http.route(QStringLiteral("/<arg>"), [](const QUrl&) { return notFound(); });
    m_http.afterRequest([](QHttpServerResponse&& response) {
        // Every file the pages load comes from this server; nothing is kept for another visit.
        response.addHeader(QByteArrayLiteral("Content-Security-Policy"),
            QByteArrayLiteral("default-src 'self'; connect-src 'self'; img-src 'self' data:; style-src 'self'; "
                              "script-src 'self'; frame-ancestors 'none'"));
        response.addHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
        response.addHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
        response.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
        return std::move(response);
    });
}

bool ExhibitionServer::full() const
{
    return static_cast<int>(m_sessions.size()) >= m_settings.maxSessions;
}

QHttpServerResponse ExhibitionServer::startSession(const QHttpServerRequest& request)
{
    const QString id = QString::fromUtf8(request.body()).trimmed();
    const catalogue::Piece* piece = catalogue::FindPiece(id);
    if (!piece || piece->id != id)
        return refusal(QStringLiteral("Cette pièce n'existe pas."), Status::NotFound);
    if (m_stopped || full())
        return refusal(FullMessage(), Status::ServiceUnavailable);
    if (const auto missing = m_programs.missing(*piece)) {
        std::fprintf(stderr, "%s : %s\n", qPrintable(QCoreApplication::applicationName()), missing->toLocal8Bit().constData());
        return refusal(QStringLiteral("La pièce n'a pas pu démarrer."), Status::InternalServerError);
    }
    auto user = m_users.Take();
    if (!user)
        return refusal(FullMessage(), Status::ServiceUnavailable);
    auto* session = new Session(newToken(), *piece, m_settings, m_programs, std::move(*user), this);
    if (!session->Start()) {
        delete session;
        std::fprintf(stderr, "%s : impossible de lancer la pièce « %s ».\n", qPrintable(QCoreApplication::applicationName()), piece->title.toLocal8Bit().constData());
        return refusal(QStringLiteral("La pièce n'a pas pu démarrer."), Status::InternalServerError);
    }
    const QString token = session->Token();
    m_sessions.emplace(token, session);
    connect(session, &Session::Ended, this, [this, token] {
        const auto found = m_sessions.find(token);
        if (found == m_sessions.end())
            return;
        if (const auto& untold = found->second->Untold()) {
            forgetOldEndings();
            m_endedUnseen.insert_or_assign(token, std::pair { *untold, QDeadlineTimer(m_settings.graceSeconds * 1000) });
        }
        found->second->deleteLater();
        m_sessions.erase(found);
        if (m_sessions.empty() && m_stopped)
            m_stopped();
    });
    return QHttpServerResponse(QJsonObject { { QStringLiteral("token"), token } }, Status::Created);
}

void ExhibitionServer::takePage()
{
    while (m_http.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> page = m_http.nextPendingWebSocketConnection();
        page->setMaxAllowedIncomingMessageSize(MostIncoming);
        page->setMaxAllowedIncomingFrameSize(MostIncoming);
        const QString path = page->requestUrl().path();
        const QString prefix = QStringLiteral("/vnc/");
        const auto found = path.startsWith(prefix) ? m_sessions.find(path.mid(prefix.size())) : m_sessions.end();
        if (found != m_sessions.end() && found->second->AwaitsPage()) {
            found->second->Attach(std::move(page));
            continue;
        }
        // A token that names no session, or one whose page is already there; or a session that
        // ended before its page came, which the page is told.
        forgetOldEndings();
        PageClosing closing = ClosingOf(Refused);
        if (path.startsWith(prefix)) {
            if (const auto ended = m_endedUnseen.find(path.mid(prefix.size())); ended != m_endedUnseen.end()) {
                closing = ended->second.first;
                m_endedUnseen.erase(ended);
            }
        }
        QWebSocket* refused = page.release();
        connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
        refused->close(static_cast<QWebSocketProtocol::CloseCode>(closing.code), closing.reason);
    }
}

void ExhibitionServer::forgetOldEndings()
{
    std::erase_if(m_endedUnseen, [](const auto& ended) { return ended.second.second.hasExpired(); });
}

void ExhibitionServer::Stop(std::function<void()> done)
{
    m_stopped = std::move(done);
    if (m_sessions.empty()) {
        m_stopped();
        return;
    }
    // A session may end at once, and leave the table meanwhile.
    std::vector<Session*> running;
    for (const auto& [token, session] : m_sessions)
        running.push_back(session);
    for (Session* session : running)
        session->End(ClosingOf(ServerStopping));
}

}
