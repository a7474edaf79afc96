#pragma once

#include "catalogue/Catalogue.h"
#include "exhibition/PageClosing.h"
#include "exhibition/WaitEstimate.h"
#include "exhibition/WaitingLine.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <map>
#include <memory>

namespace exhibition {

// The pages that wait in the line (WaitingLine) while every place is taken, each over its
// WebSocket (/line/<piece>): told in a text message its place and the estimate of its wait
// (WaitEstimate) each time its place changes, which only ever comes nearer, and, when a place
// frees for it, the token of a session started for it then, which it opens as any page does.
// The socket's closing takes the page out of the line at once. A page sends nothing: one that
// does, or that answers no ping, is closed. A session started for a page that lets its place
// go (gone, or not come within the hold) is Abandoned, for the server to end.
class LinePages : public QObject {
    Q_OBJECT

public:
    // A session started for a page: its token; or else no place after all, or why it could not
    // start, in French.
    struct Opening {
        QString token {};
        bool noPlace { false };
        QString refusal {};
    };
    using Opener = std::function<Opening(const catalogue::Piece& piece, const QHostAddress& visitor)>;

    // Sessions for the line's pages are started with `open`, for `places` places that last up
    // to `limit`.
    LinePages(WaitingLine::Bounds bounds, int places, std::chrono::seconds limit, Opener open, QObject* parent = nullptr);
    ~LinePages() override;

    // Whether another page may join.
    bool HasRoom() const;
    // The page's socket, for `piece`, from `visitor` (VisitorAddress), joins the end of the line
    // or is refused.
    void Take(std::unique_ptr<QWebSocket> socket, const catalogue::Piece& piece, const QHostAddress& visitor);
    // Refuses the page's socket with `message` (full: every place taken; or else refused).
    static void Refuse(std::unique_ptr<QWebSocket> socket, bool full, const QString& message);
    // A session started, or ended, for the estimates.
    void SessionStarted(const QString& token);
    void SessionEnded(const QString& token);
    // A place may be free: if so it goes to the head of the line.
    void PlaceFreed();
    // The page of the session `token` came; if the session was started for a page of the
    // line, the place is that page's.
    void Claimed(const QString& token);
    // Closes every page with `closing`; no page joins after.
    void Close(const PageClosing& closing);
    // With the line shared by a pool's machines (SharedLine): the head page was given the session
    // `token` on another machine; and the places of the pages in the whole line, by ticket.
    void ServedElsewhere(const QString& ticket, const QString& token);
    void SetPlaces(const std::map<QString, int>& places);

signals:
    // A page joined the line with `ticket`, waiting for `piece`, or left it.
    void Joined(const QString& ticket, const QString& piece);
    void Left(const QString& ticket);
    // The session `token`, started for a page that let its place go.
    void Abandoned(const QString& token);

private:
    struct Page {
        QWebSocket* socket { nullptr };
        const catalogue::Piece* piece { nullptr };
        QHostAddress visitor;
        // The session started for it, once served.
        QString token {};
        // The place it was last told, 0 before.
        int told { 0 };
        bool answeredPing { true };
    };

    void left(const QString& ticket);
    void holdsPassed();
    void armHold();
    void tellPlaces();
    void ping();
    static void send(QWebSocket* socket, const QJsonObject& message);
    // `code`: a WebSocket closing code, or the pages' own (PageClose).
    static void close(QWebSocket* socket, quint16 code, const QString& reason);

    WaitingLine m_line;
    WaitEstimate m_estimate;
    Opener m_open;
    // By ticket.
    std::map<QString, Page> m_pages;
    // Their places in a line shared with other machines, by ticket; empty for a machine alone.
    std::map<QString, int> m_sharedPlaces;
    QTimer m_hold;
    QTimer m_pings;
    bool m_closed { false };
};

}
