#pragma once

#include "catalogue/Catalogue.h"
#include "contained/ChildGuardian.h"
#include "contained/PieceMessages.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace contained {

class NestedWindow;

// Why a piece cannot be run contained here: the status to end with and what to tell the user.
struct Refusal {
    int status;
    QString message;
};

// Looks, before anything is started, for what a contained run needs: a known piece (its name in
// any case) in `pieceFolder`, the nested X server and the window manager installed, and a display to show
// the nested screen on. Nothing when all is there. With `vnc`, the piece's X server is Xvnc and no
// display is needed.
std::optional<Refusal> CheckRun(const QString& pieceFolder, const QString& piece, bool vnc = false);

// One piece run inside a nested X server of its own (1024x768, 24 bits, 96 dpi) shown as a window
// on the user's display: the nested server, a window manager inside it, then the piece. The user's
// display, its mode and its pointer are never touched. Everything started is ended, by process
// group, when the piece and the windows of what it left running in the nested display are gone,
// when the nested window is closed, when the runner is asked to end, and (through the guardian)
// when the runner dies.
class ContainedRun : public QObject {
    Q_OBJECT

public:
    // `pieceFolder` holds the piece executables, already checked by CheckRun; `present` centres
    // the nested screen on a full-screen black window.
    ContainedRun(QString pieceFolder, const catalogue::Piece& piece, bool present, QObject* parent = nullptr);
    ~ContainedRun() override;

    // Before Start: the piece's X server is Xvnc, seen by VNC viewers through the Unix socket at
    // `socketPath` only, instead of a nested server shown in a window on the user's display.
    void ServeOverVnc(const QString& socketPath);
    void Start();
    // Ends the piece (SIGTERM, then SIGKILL after a grace period) and everything else.
    void Stop();

signals:
    // The piece's exit status (128 + signal when a signal ended it; 0 when it ended on the SIGTERM
    // of a Stop), or 2 when the piece could not be started and 3 when the nested display could not
    // be set up or went away.
    void Finished(int status);

private:
    void startServer();
    QString serverProgram() const;
    QStringList serverArguments(const QString& title) const;
    void readServerOutput();
    void serverReady();
    void checkWindowManager();
    void startPiece();
    void pieceEnded(int code, QProcess::ExitStatus status);
    void finish();
    void serverEnded();
    void fail(int status, const QString& message);
    void endAll();

    QString m_pieceFolder;
    // The piece's executable, and its title for what a person reads.
    QString m_piece;
    QString m_title;
    bool m_present { false };
    // Where Xvnc takes VNC viewers; empty for a nested server in a window.
    QString m_vncSocket;
    QString m_display;
    QByteArray m_serverOutput;
    QByteArray m_serverErrors;
    QProcess m_server;
    QProcess m_windowManager;
    PieceMessages m_pieceMessages;
    QProcess m_pieceProcess;
    ChildGuardian m_guardian;
    QTimer m_readiness;
    // Watches, once the piece has ended, for the windows of what it left running.
    QTimer m_remaining;
    int m_windowManagerChecks { 0 };
    std::unique_ptr<NestedWindow> m_window;
    // Each child leads its own process group; the ids outlive the QProcess's knowledge of them.
    qint64 m_serverGroup { 0 };
    qint64 m_windowManagerGroup { 0 };
    qint64 m_pieceGroup { 0 };
    bool m_pieceStarted { false };
    bool m_stopping { false };
    bool m_ending { false };
    int m_status { 0 };
};

}
