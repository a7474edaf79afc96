#include "exhibition/ExhibitionServer.h"

#include "catalogue/Catalogue.h"
#include "exhibition/BoundedListener.h"
#include "exhibition/FileSet.h"
#include "exhibition/MachineName.h"
#include "exhibition/Session.h"
#include "exhibition/StaticFiles.h"
#include "exhibition/VisitorAddress.h"
#include "exhibition/WebPages.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace exhibition {

using Status = QHttpServerResponse::StatusCode;

// What a request is answered with. Pages say what is happening now and are never kept; files
// that are the same for every visitor have a tag by which the browser that keeps one asks
// whether it is still the same, and are kept without asking when asked for under their set's
// version (FileSet).
struct Answer {
    QByteArray body;
    QByteArray type;
    Status status { Status::Ok };
    QByteArray tag;
    bool lasting { false };
};

namespace {

// The largest message a page may send: a viewer's messages are a few bytes each.
constexpr qint64 MostIncoming = 64 * 1024;

Answer page(QByteArray html, Status status = Status::Ok)
{
    return { std::move(html), QByteArrayLiteral("text/html; charset=utf-8"), status, {} };
}

Answer notFound()
{
    return page(MessagePage(QStringLiteral("Page introuvable"), QStringLiteral("Cette page n'existe pas.")), Status::NotFound);
}

// A file of a set by its address below the set's base. One asked for under another version (by
// a page from before the server's restart) is the current one, asked about again each time.
Answer kept(const FileSet& files, const QString& address)
{
    const FileAddress asked = SplitAddress(address);
    const KeptFile* found = files.Find(asked.path);
    if (!found)
        return notFound();
    return { found->contents, MediaType(asked.path), Status::Ok, found->tag, asked.version == files.Version() };
}

Answer json(const QJsonObject& object, Status status)
{
    return { QJsonDocument(object).toJson(QJsonDocument::Compact), QByteArrayLiteral("application/json"), status, {} };
}

Answer refusal(const QString& message, Status status)
{
    return json(QJsonObject { { QStringLiteral("message"), message } }, status);
}

QString tooManyMessage()
{
    return QStringLiteral("Vous avez déjà assez de séances ouvertes : fermez-en une pour en ouvrir une autre.");
}

// Files smaller than this go as they are: compressing them saves less than it costs.
constexpr qsizetype LeastCompressed = 1024;

// A file in gzip's format, made once: the same few dozen files go to every visitor. Only files
// of the server's own and of the viewer's folder are tagged, so the files kept are bounded.
const QByteArray& gzipped(const Answer& answer)
{
    static QHash<QByteArray, QByteArray> made;
    auto found = made.constFind(answer.tag);
    if (found == made.constEnd())
        found = made.insert(answer.tag, Gzip(answer.body));
    return *found;
}

// Writes the answer; a HEAD request gets its head alone, a browser that has the tagged file
// already is told so (304) without it, and one that takes gzip gets a text file compressed.
void send(const Answer& answer, const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const bool compress = !answer.tag.isEmpty() && Compressible(answer.type) && answer.body.size() >= LeastCompressed
        && AcceptsGzip(request.value(QByteArrayLiteral("accept-encoding")));
    const QByteArray* chosen = &answer.body;
    if (compress) {
        const QByteArray& made = gzipped(answer);
        if (!made.isEmpty())
            chosen = &made;
    }
    const QByteArray& body = *chosen;
    const bool compressed = chosen != &answer.body;
    // Each form of a file has a tag of its own.
    const QByteArray tag = compressed ? answer.tag.chopped(1) + QByteArrayLiteral("-gzip\"") : answer.tag;
    const bool unchanged = !tag.isEmpty() && TagMatches(request.value(QByteArrayLiteral("if-none-match")), tag);
    responder.writeStatusLine(unchanged ? Status::NotModified : answer.status);
    // Every file the pages load comes from this server.
    responder.writeHeaders({
        { QByteArrayLiteral("Content-Security-Policy"),
            QByteArrayLiteral("default-src 'self'; connect-src 'self'; img-src 'self' data:; style-src 'self'; "
                              "script-src 'self'; frame-ancestors 'none'") },
        { QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff") },
        { QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer") },
    });
    if (answer.tag.isEmpty()) {
        responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    } else {
        // Under its version's address a file never changes: kept for a year, never asked about
        // again. Elsewhere it is kept, but asked about again each time, so that a new version is
        // seen at once.
        responder.writeHeader(QByteArrayLiteral("Cache-Control"),
            answer.lasting ? QByteArrayLiteral("public, max-age=31536000, immutable") : QByteArrayLiteral("no-cache"));
        responder.writeHeader(QByteArrayLiteral("ETag"), tag);
        responder.writeHeader(QByteArrayLiteral("Vary"), QByteArrayLiteral("Accept-Encoding"));
    }
    if (unchanged) {
        responder.writeBody(QByteArray());
        return;
    }
    responder.writeHeader(QByteArrayLiteral("Content-Type"), answer.type);
    if (compressed)
        responder.writeHeader(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("gzip"));
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : body);
}

// The pages and files are asked for with GET, or HEAD for their head alone.
const QHttpServerRequest::Methods Reading = QHttpServerRequest::Method::Get | QHttpServerRequest::Method::Head;

}

ExhibitionServer::ExhibitionServer(ExhibitionSettings settings, SessionPrograms programs, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_programs(std::move(programs))
    , m_line({ m_settings.maxWaiting, m_settings.maxSessionsPerVisitor }, m_settings.maxSessions, std::chrono::seconds(m_settings.timeLimitSeconds),
          [this](const catalogue::Piece& piece, const QHostAddress& visitor) {
              if (full())
                  return LinePages::Opening { .noPlace = true };
              const auto opened = openSession(piece, visitor);
              if (const auto* refused = std::get_if<Refusal>(&opened))
                  return LinePages::Opening { .noPlace = refused->status == Status::ServiceUnavailable, .refusal = refused->message };
              return LinePages::Opening { .token = std::get<QString>(opened) };
          })
{
    addRoutes();
    connect(&m_http, &QAbstractHttpServer::newWebSocketConnection, this, &ExhibitionServer::takePage);
    if (m_settings.pool) {
        m_sharedLine = std::make_unique<SharedLine>(*m_settings.pool, m_settings.poolPassword, m_settings.machineName,
            [this] { return m_stopped ? 0 : FreePlaces(); });
        connect(&m_line, &LinePages::Joined, m_sharedLine.get(), &SharedLine::Join);
        connect(&m_line, &LinePages::Left, m_sharedLine.get(), &SharedLine::Leave);
        connect(m_sharedLine.get(), &SharedLine::Take, this, &ExhibitionServer::takeFromSharedLine);
        connect(m_sharedLine.get(), &SharedLine::ServedElsewhere, &m_line, &LinePages::ServedElsewhere);
        connect(m_sharedLine.get(), &SharedLine::Places, &m_line, &LinePages::SetPlaces);
    }
    connect(&m_line, &LinePages::Abandoned, this, [this](const QString& token) {
        if (const auto found = m_sessions.find(token); found != m_sessions.end())
            found->second->End({ Refused, QStringLiteral("place non prise") });
    });
}

ExhibitionServer::~ExhibitionServer()
{
    for (const auto& [token, session] : m_sessions) {
        session->disconnect(this);
        delete session;
    }
}

quint16 ExhibitionServer::Listen()
{
    auto* listener = new BoundedListener({ m_settings.maxConnections, m_settings.maxConnectionsPerVisitor, m_settings.proxy }, &m_http);
    if (!listener->listen(m_settings.address, m_settings.port)) {
        delete listener;
        return 0;
    }
    m_http.bind(listener);
    m_ready.Fill();
    return listener->serverPort();
}

void ExhibitionServer::addRoutes()
{
    using Request = QHttpServerRequest;
    using Responder = QHttpServerResponder;
    m_http.route(QStringLiteral("/"), Reading, [](const Request& request, Responder&& responder) {
        send(page(GalleryPage()), request, std::move(responder));
    });
    m_http.route(QStringLiteral("/piece/<arg>"), Reading, [this](const QString& id, const Request& request, Responder&& responder) {
        send(piecePage(id), request, std::move(responder));
    });
    m_http.route(QStringLiteral("/sessions"), Request::Method::Post, [this](const Request& request, Responder&& responder) {
        send(startSession(request), request, std::move(responder));
    });
    for (const FileSet* files : std::initializer_list<const FileSet*> { &PiecePictures(), &OwnFiles(), &m_viewer }) {
        m_http.route(files->Base() + QStringLiteral("/<arg>"), Reading, [files](const QUrl& path, const Request& request, Responder&& responder) {
            send(kept(*files, path.path()), request, std::move(responder));
        });
    }
    // The sessions' and the line's sockets are taken by the WebSocket side, which answers them.
    for (const QString& sockets : { QStringLiteral("/vnc/<arg>"), QStringLiteral("/line/<arg>") }) {
        m_http.route(sockets, [](const QUrl&, const Request& request, Responder&& responder) {
            if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) != 0)
                send(notFound(), request, std::move(responder));
        });
    }
    m_http.route(QStringLiteral("/<arg>"), [](const QUrl&, const Request& request, Responder&& responder) {
        send(notFound(), request, std::move(responder));
    });
}

Answer ExhibitionServer::piecePage(const QString& id) const
{
    const catalogue::Piece* piece = catalogue::FindPiece(id);
    if (!piece || piece->id != id)
        return notFound();
    // While every place is taken the page waits in the line, if there is room.
    if (full() && !m_line.HasRoom())
        return page(MessagePage(QStringLiteral("Toutes les places sont prises"), FullMessage()), Status::ServiceUnavailable);
    return page(PiecePage(*piece, m_viewer));
}

bool ExhibitionServer::full() const
{
    return FreePlaces() <= 0;
}

int ExhibitionServer::FreePlaces() const
{
    return Draining() ? 0 : std::max(0, m_settings.maxSessions - static_cast<int>(m_sessions.size()));
}

bool ExhibitionServer::Draining() const
{
    return !m_settings.drainFile.isEmpty() && QFile::exists(m_settings.drainFile);
}

Answer ExhibitionServer::startSession(const QHttpServerRequest& request)
{
    const QString id = QString::fromUtf8(request.body()).trimmed();
    const catalogue::Piece* piece = catalogue::FindPiece(id);
    if (!piece || piece->id != id)
        return refusal(QStringLiteral("Cette pièce n'existe pas."), Status::NotFound);
    if (m_stopped || full())
        return refusal(FullMessage(), Status::ServiceUnavailable);
    const QHostAddress visitor = VisitorAddress(request.remoteAddress(), request.value(QByteArrayLiteral("x-forwarded-for")), m_settings.proxy);
    const auto opened = openSession(*piece, visitor);
    if (const auto* refused = std::get_if<Refusal>(&opened))
        return refusal(refused->message, refused->status);
    return json(QJsonObject { { QStringLiteral("token"), std::get<QString>(opened) } }, Status::Created);
}

std::variant<QString, ExhibitionServer::Refusal> ExhibitionServer::openSession(const catalogue::Piece& piece, const QHostAddress& visitor)
{
    // A session for another machine's page of the line comes with no visitor, whose bounds that
    // machine kept.
    if (!visitor.isNull() && sessionsOf(visitor) >= m_settings.maxSessionsPerVisitor)
        return Refusal { tooManyMessage(), Status::TooManyRequests };
    if (const auto missing = m_programs.missing(piece)) {
        std::fprintf(stderr, "%s : %s\n", qPrintable(QCoreApplication::applicationName()), missing->toLocal8Bit().constData());
        return Refusal { QStringLiteral("La pièce n'a pas pu démarrer."), Status::InternalServerError };
    }
    Session* session = m_ready.Take(NewSessionToken(m_settings.machineName), piece, this);
    if (!session) {
        auto user = m_users.Take();
        if (!user)
            return Refusal { FullMessage(), Status::ServiceUnavailable };
        session = new Session(NewSessionToken(m_settings.machineName), piece, m_settings, m_programs, std::move(*user), this);
        if (!session->Start()) {
            delete session;
            std::fprintf(stderr, "%s : impossible de lancer la pièce « %s ».\n", qPrintable(QCoreApplication::applicationName()), piece.title.toLocal8Bit().constData());
            return Refusal { QStringLiteral("La pièce n'a pas pu démarrer."), Status::InternalServerError };
        }
    }
    const QString token = session->Token();
    m_sessions.emplace(token, session);
    m_visitors.emplace(token, visitor);
    m_line.SessionStarted(token);
    connect(session, &Session::Ended, this, [this, token] {
        const auto found = m_sessions.find(token);
        if (found == m_sessions.end())
            return;
        m_visitors.erase(token);
        if (const auto& untold = found->second->Untold()) {
            forgetOldEndings();
            m_endedUnseen.insert_or_assign(token, std::pair { *untold, QDeadlineTimer(m_settings.graceSeconds * 1000) });
        }
        found->second->deleteLater();
        m_sessions.erase(found);
        if (!m_stopped)
            m_line.SessionEnded(token);
        else
            stoppedWhenAllGone();
    });
    // Its place is free once it has gone, with its user: the line's head takes it, and what is
    // left is made ready for the next visitors.
    connect(session, &QObject::destroyed, this, &ExhibitionServer::placeFreed);
    connect(session, &QObject::destroyed, &m_ready, &ReadySessions::Fill, Qt::QueuedConnection);
    return token;
}

int ExhibitionServer::sessionsOf(const QHostAddress& visitor) const
{
    return static_cast<int>(std::count_if(m_visitors.begin(), m_visitors.end(), [&visitor](const auto& each) { return each.second == visitor; }));
}

void ExhibitionServer::takePage()
{
    while (m_http.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> page = m_http.nextPendingWebSocketConnection();
        page->setMaxAllowedIncomingMessageSize(MostIncoming);
        page->setMaxAllowedIncomingFrameSize(MostIncoming);
        const QString path = page->requestUrl().path();
        if (const QString line = QStringLiteral("/line/"); path.startsWith(line)) {
            takeLinePage(std::move(page), path.mid(line.size()));
            continue;
        }
        const QString prefix = QStringLiteral("/vnc/");
        const auto found = path.startsWith(prefix) ? m_sessions.find(path.mid(prefix.size())) : m_sessions.end();
        if (found != m_sessions.end() && found->second->AwaitsPage()) {
            const QHostAddress visitor = VisitorPeer(page->peerAddress(), page->request().rawHeader("X-Forwarded-For"), m_settings.proxy);
            found->second->Attach(std::move(page), visitor);
            m_line.Claimed(found->first);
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
        // Closed once the WebSocket side is done with the handshake: it looks at the socket once
        // more after handing it over, and would find it closed.
        QMetaObject::invokeMethod(refused, [refused, closing] {
            refused->close(static_cast<QWebSocketProtocol::CloseCode>(closing.code), closing.reason);
        }, Qt::QueuedConnection);
    }
}

void ExhibitionServer::takeLinePage(std::unique_ptr<QWebSocket> page, const QString& id)
{
    const catalogue::Piece* piece = catalogue::FindPiece(id);
    if (!piece || piece->id != id) {
        LinePages::Refuse(std::move(page), false, QStringLiteral("Cette pièce n'existe pas."));
        return;
    }
    const QHostAddress visitor = VisitorAddress(page->peerAddress(), page->request().rawHeader("X-Forwarded-For"), m_settings.proxy);
    // Nothing to wait for: no place would be given to it.
    if (sessionsOf(visitor) >= m_settings.maxSessionsPerVisitor) {
        LinePages::Refuse(std::move(page), false, tooManyMessage());
        return;
    }
    m_line.Take(std::move(page), *piece, visitor);
    // A place may have freed since the page was told there was none.
    placeFreed();
}

void ExhibitionServer::placeFreed()
{
    // In a pool, the shared line's head takes it, whichever machine's page it is.
    if (!m_stopped && !m_sharedLine)
        m_line.PlaceFreed();
}

void ExhibitionServer::takeFromSharedLine(const QString& ticket, const QString& id, bool own)
{
    if (own) {
        m_line.PlaceFreed();
        return;
    }
    // Another machine's page: the session starts here, its page is told by its machine. Its
    // visitor's bounds were that machine's to keep.
    const catalogue::Piece* piece = catalogue::FindPiece(id);
    if (piece && !m_stopped && !full()) {
        if (const auto opened = openSession(*piece, QHostAddress()); std::holds_alternative<QString>(opened)) {
            m_sharedLine->Served(ticket, std::get<QString>(opened));
            return;
        }
    }
    m_sharedLine->PutBack(ticket);
}

void ExhibitionServer::forgetOldEndings()
{
    std::erase_if(m_endedUnseen, [](const auto& ended) { return ended.second.second.hasExpired(); });
}

void ExhibitionServer::stoppedWhenAllGone()
{
    if (!m_stopped || !m_sessions.empty() || m_ready.Count() > 0)
        return;
    // Told once; the server stays stopped.
    std::exchange(m_stopped, [] { })();
}

void ExhibitionServer::Stop(std::function<void()> done)
{
    m_stopped = std::move(done);
    m_line.Close(ClosingOf(ServerStopping));
    m_ready.Stop([this] { stoppedWhenAllGone(); });
    if (m_sessions.empty()) {
        stoppedWhenAllGone();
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
