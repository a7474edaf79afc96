#pragma once

#include "catalogue/Catalogue.h"
#include "exhibition/ExhibitionSettings.h"
#include "exhibition/PageClosing.h"
#include "exhibition/PieceSoundSocket.h"
#include "exhibition/RfbClientFilter.h"
#include "exhibition/SessionBounds.h"
#include "exhibition/SessionPrograms.h"
#include "exhibition/SessionUsers.h"
#include "exhibition/SoundStream.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>

#include <memory>
#include <optional>

namespace exhibition {

// One visitor's piece: the runner (SessionPrograms), serving it over VNC through a socket in a
// folder of the session's own, and the page's WebSocket, whose binary messages carry the VNC
// stream both ways (what the page sends passes an RfbClientFilter first). A piece that sounds plays into
// the session's sound socket (PieceSoundSocket), whose sound goes to the page over WebRTC
// (SoundStream); the text messages of the page's socket carry the negotiation of that
// (SignallingMessage). It ends when the piece ends, when the page has been away for the grace
// period, at the time limit, or when told; everything it started and made goes with it.
class Session : public QObject {
    Q_OBJECT

public:
    // Its processes run as `user`, within the settings' limits.
    Session(QString token, const catalogue::Piece& piece, const ExhibitionSettings& settings,
        const SessionPrograms& programs, SessionUsers::Lease user, QObject* parent = nullptr);
    ~Session() override;

    // Opens the sound socket of a piece that sounds and starts the runner on the next turn of the
    // event loop; false when the socket could not be opened. A start that fails later ends the
    // session (NotStarted).
    bool Start();
    // True while no page is attached and the session goes on.
    bool AwaitsPage() const { return !m_page && m_phase < Phase::Ending; }
    // Takes the page's socket, when AwaitsPage(), from the visitor at `visitor`, where its sound
    // goes (the page's peer, unless a proxy in front named another).
    void Attach(std::unique_ptr<QWebSocket> page, const QHostAddress& visitor);
    // Ends the session: closes the page's socket with `closing`, stops every timer and retry and
    // ends the runner, then closes the sound socket. The one way into the ending.
    void End(const PageClosing& closing);
    QString Token() const { return m_token; }
    // How the session ended, when no page was there to be told.
    const std::optional<PageClosing>& Untold() const { return m_untold; }

signals:
    // When the runner has ended and the session's folder is gone; only once.
    void Ended();

private:
    enum class Phase {
        // Until the runner starts, on the next turn of the event loop.
        Starting,
        // The runner is started; no page has seen the piece's screen yet.
        RunnerStarting,
        // A page has seen the piece's screen.
        PieceShowing,
        // Everything it started is asked to end.
        Ending,
        // Everything it started and made has gone.
        Ended,
    };

    void connectViewer();
    void fromViewer();
    void toViewer(const QByteArray& message);
    void pageLeft();
    void runnerEnded();
    void closePage(const PageClosing& closing);
    QString soundSocket() const;
    QString vncSocket() const;
    void startRunner();
    void finishEnding();
    void startSound();
    void fromPageText(const QString& text);
    void sendText(const QJsonObject& message);

    QString m_token;
    QString m_piece;
    // A silent piece's session has no sound socket and sends its page no sound.
    bool m_sounds { false };
    const ExhibitionSettings& m_settings;
    const SessionPrograms& m_programs;
    Phase m_phase { Phase::Starting };
    SessionUsers::Lease m_user;
    QTemporaryDir m_folder;
    // Before the processes, which go first.
    SessionBounds m_bounds;
    QProcess m_runner;
    // What the pieces play; it outlives the sound stream that reads it.
    std::unique_ptr<PieceSoundSocket> m_pieceSound;
    std::unique_ptr<SoundStream> m_sound;
    std::unique_ptr<QWebSocket> m_page;
    // Where the page's visitor is, for its sound.
    QHostAddress m_visitor;
    QLocalSocket m_viewer;
    RfbClientFilter m_filter;
    // What the page sent before the VNC socket could take it.
    QByteArray m_waiting;
    QTimer m_grace;
    QTimer m_timeLimit;
    QTimer m_viewerRetry;
    int m_viewerTries { 0 };
    std::optional<PageClosing> m_untold;
};

}
