#pragma once

#include "catalogue/Catalogue.h"
#include "contained/loop/LoopJournal.h"
#include "contained/loop/RestartPause.h"
#include "contained/NestedWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>

namespace contained {

class ContainedRun;
class PieceWatch;

// Pieces shown one after the other for as long as an exhibition lasts, with nobody at the
// keyboard: a presentation on the whole screen, whose black window stays up from the first piece
// to the end, with one nested display and its window manager in it. When a piece ends, however it
// ends, the next in the list (after the last, the first again) starts in the same display; a
// piece that stops answering the window manager's ping, shows no window, or waits on a box that
// nobody answers, is ended first. A
// nested display that went away is started again. A piece that fails as it starts comes back
// less and less often. Only the presentation's own way out, or a termination signal, ends the
// loop: nobody is there to close its window, and a close request is refused. Each step goes to
// the journal.
class LoopRun : public QObject {
    Q_OBJECT

public:
    // `pieceFolder` holds the piece executables, already checked by CheckRun.
    LoopRun(QString pieceFolder, QList<const catalogue::Piece*> pieces, QObject* parent = nullptr);
    ~LoopRun() override;

    void Start();
    // Ends the piece and the nested display; Finished(0) follows.
    void Stop();

signals:
    // 0 once asked to end; otherwise the status of a nested display that could not be set up (3)
    // or a piece that could not be started (2): nothing to show.
    void Finished(int status);

private:
    void startDisplay();
    void pieceStarted();
    void pieceEnded(int code, QProcess::ExitStatus status);
    void runFinished(int status);
    void endUnanswered();
    void endWindowless();
    void endBoxUnanswered();
    void endPiece();
    void startNext();
    const catalogue::Piece& current() const { return *m_pieces[m_current]; }
    const catalogue::Piece& next() const { return *m_pieces[(m_current + 1) % m_pieces.size()]; }

    QString m_pieceFolder;
    QList<const catalogue::Piece*> m_pieces;
    qsizetype m_current { 0 };
    NestedWindow m_window;
    LoopJournal m_journal;
    // The nested display and its pieces, until the display goes away.
    std::unique_ptr<ContainedRun> m_run;
    // Whether a piece has started in this nested display: if none could, the loop gives up.
    bool m_pieceStarted { false };
    std::unique_ptr<PieceWatch> m_watch;
    // How long the piece has run.
    QElapsedTimer m_running;
    RestartPause m_restartPause;
    QTimer m_next;
    // After a piece that no longer answers was asked to end: its windows' clients are ended next.
    QTimer m_endClients;
    bool m_leaving { false };
};

}
