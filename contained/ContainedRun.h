#pragma once

#include "catalogue/Catalogue.h"
#include "contained/ChildGuardian.h"
#include "contained/PieceMessages.h"
#include "contained/check/RunCheck.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace contained {

class NestedWindow;
class UnclampedMoves;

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
    // Pieces one after the other in one nested display, shown in `window`, the caller's, which
    // stays open after the run (a loop starts the nested display again in it when it went away):
    // a piece that ends leaves the display up (PieceEnded) for the next, started with StartPiece.
    // The window's close box and its notices are the caller's to hear.
    ContainedRun(QString pieceFolder, const catalogue::Piece& piece, NestedWindow& window, QObject* parent = nullptr);
    // A piece named later (ChoosePiece): the nested display and its window manager start first,
    // so that the piece alone is left to start once it is known.
    explicit ContainedRun(QString pieceFolder, QObject* parent = nullptr);
    ~ContainedRun() override;

    // Before Start: the piece's X server is Xvnc, seen by VNC viewers through the Unix socket at
    // `socketPath` only, instead of a nested server shown in a window on the user's display.
    void ServeOverVnc(const QString& socketPath);
    void Start();
    // The piece waits, once the nested display is ready, until ReleasePiece.
    void HoldPiece();
    void ReleasePiece();
    // The piece of a run made without one, checked by CheckRun; it starts as soon as the nested
    // display is ready.
    void ChoosePiece(const catalogue::Piece& piece);
    // A variable of the piece's environment beside those the run sets, given before it starts.
    void AddPieceEnvironment(const QString& name, const QString& value);
    // Ends the piece (SIGTERM, then SIGKILL after a grace period) and everything else.
    void Stop();
    // Pieces one after the other: starts `piece` in the nested display once the last has ended.
    void StartPiece(const catalogue::Piece& piece);
    // Pieces one after the other: ends the piece's process group (SIGTERM, then SIGKILL after a
    // grace period); PieceEnded follows.
    void EndPiece();
    // The nested display's name (":3"), once the nested server has given it.
    QString NestedDisplayName() const { return m_display; }
    // The nested screen's size as it starts.
    static QSize ScreenSize();

signals:
    // The piece's exit status (128 + signal when a signal ended it; 0 when it ended on the SIGTERM
    // of a Stop), or 2 when the piece could not be started and 3 when the nested display could not
    // be set up or went away.
    void Finished(int status);
    // The nested display and its window manager are up; the piece starts next (unless held).
    void DisplayReady(const QString& display);
    // The piece and its helpers are gone; the nested display is still there, about to be ended.
    // What reads it finishes here: the display ends when the slots return.
    void DisplayEnding();
    // The piece runs in the nested display.
    void PieceStarted();
    // Pieces one after the other: the piece has ended, with its exit code or the signal that ended
    // it, and so have the windows of what it left running; the nested display stays up, unless the
    // end was asked for (Finished follows).
    void PieceEnded(int code, QProcess::ExitStatus status);

private:
    void startServer();
    QString serverProgram() const;
    QStringList serverArguments(const QString& title) const;
    void readServerOutput();
    void serverReady();
    void checkWindowManager();
    void startPiece();
    void pieceEnded(int code, QProcess::ExitStatus status);
    void whenWindowsGone(const std::function<void()>& then);
    void pieceGone(int code, QProcess::ExitStatus status);
    void finish();
    void serverEnded();
    void fail(int status, const QString& message);
    void endAll();

    QString m_pieceFolder;
    // The piece's executable, and its title for what a person reads.
    QString m_piece;
    QString m_title;
    bool m_present { false };
    // Pieces one after the other, in the caller's window.
    bool m_succession { false };
    // Where Xvnc takes VNC viewers; empty for a nested server in a window.
    QString m_vncSocket;
    QString m_display;
    QByteArray m_serverOutput;
    QByteArray m_serverErrors;
    QProcess m_server;
    QProcess m_windowManager;
    // The window manager's configuration, written for this run.
    QTemporaryDir m_windowManagerFolder;
    PieceMessages m_pieceMessages;
    QProcess m_pieceProcess;
    ChildGuardian m_guardian;
    QTimer m_readiness;
    // Watches, once the piece has ended, for the windows of what it left running.
    QTimer m_remaining;
    int m_windowManagerChecks { 0 };
    // The piece's windows go where they are moved, off the screen too.
    std::unique_ptr<UnclampedMoves> m_unclampedMoves;
    // The window showing the nested screen: the run's own, or the caller's.
    std::unique_ptr<NestedWindow> m_ownWindow;
    NestedWindow* m_window { nullptr };
    // Each child leads its own process group; the ids outlive the QProcess's knowledge of them.
    qint64 m_serverGroup { 0 };
    qint64 m_windowManagerGroup { 0 };
    qint64 m_pieceGroup { 0 };
    QProcessEnvironment m_pieceEnvironment;
    bool m_pieceHeld { false };
    bool m_displayReady { false };
    bool m_pieceStarted { false };
    bool m_stopping { false };
    bool m_ending { false };
    int m_status { 0 };
};

}
