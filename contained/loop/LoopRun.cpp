/*
 * Keeps a cycle going that is driven by signals: a started piece is put under watch, its end moves
 * m_current on and sets m_next, and that timer starts the following piece. The watch can cut a
 * piece short, but the cycle still goes on from pieceEnded. The run and the watch belong to one
 * nested display and are dropped with it, while the window stays. Once m_leaving is set it is not
 * cleared, and no further piece is started.
 */
#include "contained/loop/LoopRun.h"

#include "contained/ContainedRun.h"
#include "contained/check/ExitStatus.h"
#include "contained/loop/PieceWatch.h"

namespace contained {

namespace {
// A piece that ends this soon, before it shows a window, has failed as it started.
constexpr int ShortRunMs = 2000;
// Longer than the run gives a piece asked to end before it kills its process group.
constexpr int EndClientsMs = 5000;
}

// `pieces` must not be empty, as the window takes the first one's title. It is read from m_pieces,
// declared before m_window and so already filled, because the parameter has been moved from by
// then.
LoopRun::LoopRun(QString pieceFolder, QList<const catalogue::Piece*> pieces, QObject* parent)
    : QObject(parent)
    , m_pieceFolder(std::move(pieceFolder))
    , m_pieces(std::move(pieces))
    , m_window(ContainedRun::ScreenSize(), m_pieces.first()->title, true)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &LoopRun::startNext);
    m_endClients.setSingleShot(true);
    m_endClients.setInterval(EndClientsMs);
    connect(&m_endClients, &QTimer::timeout, this, [this] {
        if (m_watch)
            m_watch->EndClients();
    });
    connect(&m_window, &NestedWindow::WayOutTaken, this, &LoopRun::Stop);
    connect(&m_window, &NestedWindow::Closed, this, [this] { m_journal.CloseRefused(); });
    connect(&m_window, &NestedWindow::Notice, this, [this](const QString& message) { m_journal.Notice(message); });
}

LoopRun::~LoopRun()
{
    // The run ends its processes before the window it shows them in goes.
    m_watch.reset();
    m_run.reset();
}

void LoopRun::Start()
{
    m_window.Open();
    startDisplay();
}

void LoopRun::startDisplay()
{
    // Told anew for each display: one that ends before a piece has started in it ends the loop in
    // runFinished, instead of being replaced over and over.
    m_pieceStarted = false;
    // Its child too: one let go while its signal is delivered is deleted with the loop at the latest.
    m_run = std::make_unique<ContainedRun>(m_pieceFolder, current(), m_window, this);
    connect(m_run.get(), &ContainedRun::PieceStarted, this, &LoopRun::pieceStarted);
    connect(m_run.get(), &ContainedRun::PieceEnded, this, &LoopRun::pieceEnded);
    connect(m_run.get(), &ContainedRun::Finished, this, &LoopRun::runFinished);
    m_run->Start();
}

void LoopRun::pieceStarted()
{
    m_pieceStarted = true;
    m_running.start();
    m_journal.Started(current().title);
    // Made with the display's first piece, then kept for the following ones.
    if (!m_watch) {
        m_watch = std::make_unique<PieceWatch>(m_run->NestedDisplayName());
        connect(m_watch.get(), &PieceWatch::Unanswered, this, &LoopRun::endUnanswered);
        connect(m_watch.get(), &PieceWatch::Windowless, this, &LoopRun::endWindowless);
        connect(m_watch.get(), &PieceWatch::BoxUnanswered, this, &LoopRun::endBoxUnanswered);
    }
    m_watch->Watch();
}

void LoopRun::pieceEnded(int code, QProcess::ExitStatus status)
{
    m_endClients.stop();
    // Asked before Pause, because WindowShown reads the events still waiting, and a window listed
    // in them counts only while the watch is running. A piece that ends after 1500 ms has failed
    // if it showed nothing, but not if a window was listed for a moment.
    const bool failedAtOnce = m_running.elapsed() < ShortRunMs && !(m_watch && m_watch->WindowShown());
    if (m_watch)
        m_watch->Pause();
    if (m_leaving) {
        m_journal.EndedForLeaving(current().title, code, status);
        return;
    }
    m_journal.Ended(current().title, code, status, next().title);
    const int pause = m_restartPause.After(failedAtOnce);
    if (m_restartPause.StartsBackingOff())
        m_journal.BackingOff(current().title, RestartPause::MostMs / 1000);
    // After the last piece comes the first: with three, (2 + 1) % 3 is 0. It moves only now, since
    // the journal lines above speak of the piece that has ended.
    m_current = (m_current + 1) % m_pieces.size();
    m_next.start(pause);
}

void LoopRun::startNext()
{
    if (m_leaving)
        return;
    // The display may have gone since the last piece; a new run is then made with the current
    // piece.
    if (m_run)
        m_run->StartPiece(current());
    else
        startDisplay();
}

void LoopRun::endUnanswered()
{
    m_journal.Unanswered(current().title, PieceWatch::AnswerMs / 1000);
    endPiece();
}

void LoopRun::endWindowless()
{
    m_journal.Windowless(current().title, PieceWatch::WindowlessMs / 1000);
    endPiece();
}

void LoopRun::endBoxUnanswered()
{
    m_journal.BoxUnanswered(current().title, PieceWatch::BoxAnswerMs / 1000);
    endPiece();
}

// Asks first; if the piece has not ended 5000 ms later, its clients are cut off from the display.
// pieceEnded stops that timer, so that it cannot strike the next piece.
void LoopRun::endPiece()
{
    m_run->EndPiece();
    m_endClients.start();
}

void LoopRun::runFinished(int status)
{
    m_endClients.stop();
    m_watch.reset();
    // Its signal is still being delivered.
    m_run.release()->deleteLater();
    // m_run is null from here on, which startNext and Stop take to mean that there is no display.
    if (m_leaving || !m_pieceStarted || status == StatusNoPiece) {
        m_journal.Left();
        m_window.hide();
        emit Finished(m_leaving ? 0 : status);
        return;
    }
    m_journal.DisplayLost(current().title);
    m_current = (m_current + 1) % m_pieces.size();
    m_next.start(0);
}

// A second call does nothing. With a run still up, Finished comes later, from runFinished, once
// the run has ended.
void LoopRun::Stop()
{
    if (m_leaving)
        return;
    m_leaving = true;
    m_next.stop();
    if (m_run) {
        m_run->Stop();
        return;
    }
    // Between a nested display gone and the next.
    m_journal.Left();
    m_window.hide();
    emit Finished(0);
}

}
