#pragma once

#include "exhibition/ExhibitionSettings.h"
#include "exhibition/FileSet.h"
#include "exhibition/LinePages.h"
#include "exhibition/ReadySessions.h"
#include "exhibition/Session.h"
#include "exhibition/SharedLine.h"
#include "exhibition/SessionPrograms.h"
#include "exhibition/SessionUsers.h"

#include <QDeadlineTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QObject>

#include <functional>
#include <map>
#include <variant>

namespace exhibition {

struct Answer;

// The web exhibition: the gallery and the pieces' pages over HTTP, a session per page that asks
// for one (POST /sessions, the piece's id as the body, answered with the session's token), and
// each session's VNC stream over the WebSocket at /vnc/<token>. No more than the settings'
// number of sessions run at once, nor more than the settings' number per visitor
// (VisitorAddress). While every place is taken, pages wait in the line (LinePages, at
// /line/<piece>), whose head is given the next place that frees. What browsers send is bounded
// (BoundedListener). Sessions made ready in the places no visitor holds (ReadySessions) are
// handed to the next visitors.
class ExhibitionServer : public QObject {
    Q_OBJECT

public:
    ExhibitionServer(ExhibitionSettings settings, SessionPrograms programs, QObject* parent = nullptr);
    ~ExhibitionServer() override;

    // The port listened on, 0 when listening failed.
    quint16 Listen();
    // Ends every session; `done` is called once they have all gone.
    void Stop(std::function<void()> done);
    // How many more sessions it would take now, none while it is drained.
    int FreePlaces() const;
    // True while the settings' drain file is there.
    bool Draining() const;

private:
    struct Refusal {
        QString message;
        QHttpServerResponse::StatusCode status;
    };

    void addRoutes();
    Answer piecePage(const QString& id) const;
    Answer startSession(const QHttpServerRequest& request);
    // A session of the piece for the visitor, within the bounds per visitor: its token, or why not.
    std::variant<QString, Refusal> openSession(const catalogue::Piece& piece, const QHostAddress& visitor);
    int sessionsOf(const QHostAddress& visitor) const;
    void takeLinePage(std::unique_ptr<QWebSocket> page, const QString& id);
    // A place here freed, for the line's head.
    void placeFreed();
    // The shared line's head is given a place here.
    void takeFromSharedLine(const QString& ticket, const QString& piece, bool own);
    void takePage();
    bool full() const;
    void forgetOldEndings();
    void stoppedWhenAllGone();

    ExhibitionSettings m_settings;
    SessionPrograms m_programs;
    // Only the viewer's library, not its own pages.
    FileSet m_viewer { QStringLiteral("/novnc"), m_settings.viewerFolder, { QStringLiteral("core"), QStringLiteral("vendor") } };
    QHttpServer m_http;
    // A user of its own for each session; outlives them.
    SessionUsers m_users { m_settings.maxSessions };
    std::map<QString, Session*> m_sessions;
    // Sessions started ahead of the visitors, in the places theirs leave free.
    ReadySessions m_ready { m_settings, m_programs, m_users,
        [this] { return m_settings.maxSessions - static_cast<int>(m_sessions.size()); } };
    // Each session's visitor, by token.
    std::map<QString, QHostAddress> m_visitors;
    // Sessions that ended before their page came, by token, kept for the grace period so that a
    // page coming late is told why (a piece that could not start) rather than refused.
    std::map<QString, std::pair<PageClosing, QDeadlineTimer>> m_endedUnseen;
    std::function<void()> m_stopped;
    LinePages m_line;
    // The line shared with the pool's other machines, when the server is one of them.
    std::unique_ptr<SharedLine> m_sharedLine;
};

}
