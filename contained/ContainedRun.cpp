#include "contained/ContainedRun.h"

#include "catalogue/Catalogue.h"
#include "contained/check/ExitStatus.h"
#include "contained/NestedDisplay.h"
#include "contained/NestedWindow.h"
#include "contained/SignalName.h"
#include "contained/UnclampedMoves.h"
#include "contained/WindowManagerConfig.h"
#include "desktop/GroupEnding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace contained {

namespace {
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int ServerStartMs = 20000;
constexpr int WindowManagerStartMs = 10000;
constexpr int PollMs = 50;
// How often the windows left after a piece are looked for: in a loop the next piece waits for
// their end, and starts as soon as it is seen.
constexpr int RemainingPollMs = 10;
// How long a process asked to end may take before it is killed: letterfield gives its display
// back as it ends, which a machine busy recording the run can hold up for seconds.
constexpr int GraceMs = 5000;

void say(const QString& message)
{
    std::fprintf(stderr, "contained : %s\n", message.toLocal8Bit().constData());
}

// Each child leads a process group of its own: a Ctrl+C in the user's terminal reaches the runner
// alone, which ends the children in order, and a group takes along what its leader started. Given
// one, `errors` becomes the child's standard error.
void ownGroup(QProcess& process, int errors = -1)
{
    process.setChildProcessModifier([errors] {
        setpgid(0, 0);
        if (errors >= 0)
            dup2(errors, STDERR_FILENO);
    });
}

// A process asked to end gets the grace period, then it is killed with whatever is left of its
// group.
constexpr desktop::GroupEnding AskedToEnd { SIGTERM, false, GraceMs };

}

ContainedRun::ContainedRun(QString pieceFolder, const catalogue::Piece& piece, bool present, QObject* parent)
    : QObject(parent)
    , m_pieceFolder(std::move(pieceFolder))
    , m_piece(piece.name)
    , m_title(piece.title)
    , m_present(present)
{
    m_readiness.setSingleShot(true);
}

ContainedRun::ContainedRun(QString pieceFolder, const catalogue::Piece& piece, NestedWindow& window, QObject* parent)
    : ContainedRun(std::move(pieceFolder), piece, true, parent)
{
    m_succession = true;
    m_window = &window;
}

ContainedRun::ContainedRun(QString pieceFolder, QObject* parent)
    : QObject(parent)
    , m_pieceFolder(std::move(pieceFolder))
    , m_title(catalogue::GalleryDesktopName())
    , m_pieceHeld(true)
{
    m_readiness.setSingleShot(true);
}

ContainedRun::~ContainedRun()
{
    endAll();
}

QSize ContainedRun::ScreenSize()
{
    return QSize(ScreenWidth, ScreenHeight);
}

void ContainedRun::ServeOverVnc(const QString& socketPath)
{
    m_vncSocket = socketPath;
}

void ContainedRun::Start()
{
    if (!m_guardian.Start()) {
        fail(StatusNoDisplay, QStringLiteral("impossible de lancer le processus de garde."));
        return;
    }
    if (!m_vncSocket.isEmpty()) {
        startServer();
        return;
    }
    if (!m_window) {
        m_ownWindow = std::make_unique<NestedWindow>(QSize(ScreenWidth, ScreenHeight), m_title, m_present);
        m_window = m_ownWindow.get();
        connect(m_window, &NestedWindow::Closed, this, &ContainedRun::Stop);
        connect(m_window, &NestedWindow::WayOutTaken, this, &ContainedRun::Stop);
        connect(m_window, &NestedWindow::Notice, this, &say);
        m_window->Open();
    }
    startServer();
}

void ContainedRun::startServer()
{
    // The nested server opens a window of its own, which ours takes in (drawing into a window of
    // ours would leave it without the display modes that letterfield switches to). Ours finds it
    // by a title no other window has.
    const QString title = QStringLiteral("%1 (%2)").arg(m_piece).arg(QCoreApplication::applicationPid());
    if (m_window)
        m_window->Hold(title);
    ownGroup(m_server);
    connect(&m_server, &QProcess::readyReadStandardOutput, this, &ContainedRun::readServerOutput);
    connect(&m_server, &QProcess::readyReadStandardError, this, [this] {
        // Only the end matters when it fails to start.
        m_serverErrors = (m_serverErrors + m_server.readAllStandardError()).right(4000);
    });
    connect(&m_server, &QProcess::finished, this, &ContainedRun::serverEnded);
    connect(&m_server, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué %1 n'a pas pu être lancé : %2.")
                                      .arg(serverProgram(), m_server.errorString()));
    });
    connect(&m_readiness, &QTimer::timeout, this, [this] {
        fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué ne répond pas."));
    });
    m_server.start(QStandardPaths::findExecutable(serverProgram()), serverArguments(title));
    if (!m_server.waitForStarted())
        return;
    m_serverGroup = m_server.processId();
    m_guardian.WatchGroup(static_cast<pid_t>(m_serverGroup));
    m_readiness.start(ServerStartMs);
}

QString ContainedRun::serverProgram() const
{
    return m_vncSocket.isEmpty() ? QStringLiteral("Xephyr") : QStringLiteral("Xvnc");
}

QStringList ContainedRun::serverArguments(const QString& title) const
{
    QStringList arguments {
        QStringLiteral("-displayfd"), QStringLiteral("1"),
        QStringLiteral("-dpi"), QStringLiteral("96"),
        QStringLiteral("-nolisten"), QStringLiteral("tcp"),
        QStringLiteral("-noreset"),
    };
    if (m_vncSocket.isEmpty()) {
        return arguments + QStringList {
            QStringLiteral("-screen"), QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight),
            // Pieces that move the pointer move the nested one: only a cursor drawn by the nested
            // server shows those moves.
            QStringLiteral("-sw-cursor"),
            QStringLiteral("-no-host-grab"),
            QStringLiteral("-title"), title,
        };
    }
    // Its RandR sizes include the 800x600 that letterfield switches to. Viewers reach it through
    // the socket alone, which only the program that asked for it can open: no password is needed.
    // A viewer may show the screen and move the pointer and press keys, nothing more: no resizing
    // the screen, no clipboard.
    return arguments + QStringList {
        QStringLiteral("-geometry"), QStringLiteral("%1x%2").arg(ScreenWidth).arg(ScreenHeight),
        QStringLiteral("-depth"), QStringLiteral("24"),
        QStringLiteral("-desktop"), m_title,
        QStringLiteral("-rfbunixpath"), m_vncSocket,
        QStringLiteral("-rfbunixmode"), QStringLiteral("0600"),
        QStringLiteral("-rfbport"), QStringLiteral("-1"),
        QStringLiteral("-SecurityTypes"), QStringLiteral("None"),
        QStringLiteral("-AcceptSetDesktopSize=0"),
        QStringLiteral("-AcceptCutText=0"),
        QStringLiteral("-SendCutText=0"),
        QStringLiteral("-SendPrimary=0"),
    };
}

void ContainedRun::readServerOutput()
{
    m_serverOutput += m_server.readAllStandardOutput();
    if (!m_display.isEmpty() || !m_serverOutput.contains('\n'))
        return;
    bool number = false;
    const int display = m_serverOutput.left(m_serverOutput.indexOf('\n')).trimmed().toInt(&number);
    if (!number) {
        fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué a répondu « %1 » au lieu d'un numéro d'affichage.")
                                  .arg(QString::fromLocal8Bit(m_serverOutput.trimmed())));
        return;
    }
    m_display = QStringLiteral(":%1").arg(display);
    m_readiness.stop();
    serverReady();
}

void ContainedRun::serverReady()
{
    // Pieces that check the desktop's dots per inch read them where the desktop's toolkits do.
    if (!SetResources(m_display, QByteArrayLiteral("Xft.dpi:\t96\n"))) {
        fail(StatusNoDisplay, QStringLiteral("impossible de joindre le serveur X imbriqué %1.").arg(m_display));
        return;
    }
    if (m_window)
        m_window->PlaceClicks(m_display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    // Its warnings are not the user's business; that it did not start is said in French.
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    ownGroup(m_windowManager);
    // Its own configuration, not the system's: no menu, no binding that starts a program or ends
    // the window manager under the piece, here as in a visitor's session.
    const auto config = m_windowManagerFolder.isValid() ? WriteWindowManagerConfig(m_windowManagerFolder.path()) : std::nullopt;
    if (!config) {
        fail(StatusNoDisplay, QStringLiteral("impossible d'écrire la configuration du gestionnaire de fenêtres dans %1.")
                                  .arg(QDir::tempPath()));
        return;
    }
    m_windowManager.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
        { QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), *config });
    if (!m_windowManager.waitForStarted()) {
        fail(StatusNoDisplay, QStringLiteral("le gestionnaire de fenêtres openbox n'a pas pu être lancé : %1.")
                                  .arg(m_windowManager.errorString()));
        return;
    }
    m_windowManagerGroup = m_windowManager.processId();
    m_guardian.WatchGroup(static_cast<pid_t>(m_windowManagerGroup));
    disconnect(&m_readiness, nullptr, this, nullptr);
    connect(&m_readiness, &QTimer::timeout, this, &ContainedRun::checkWindowManager);
    m_readiness.start(0);
}

void ContainedRun::checkWindowManager()
{
    if (WindowManagerRunning(m_display)) {
        m_unclampedMoves = std::make_unique<UnclampedMoves>(m_display);
        m_displayReady = true;
        emit DisplayReady(m_display);
        if (!m_pieceHeld && !m_ending)
            startPiece();
        return;
    }
    if (m_windowManager.state() == QProcess::NotRunning || ++m_windowManagerChecks * PollMs > WindowManagerStartMs) {
        fail(StatusNoDisplay, QStringLiteral("le gestionnaire de fenêtres openbox n'a pas démarré dans l'écran imbriqué."));
        return;
    }
    m_readiness.start(PollMs);
}

void ContainedRun::HoldPiece()
{
    m_pieceHeld = true;
}

void ContainedRun::ReleasePiece()
{
    const bool held = m_pieceHeld;
    m_pieceHeld = false;
    if (held && m_displayReady && !m_pieceStarted && !m_ending)
        startPiece();
}

void ContainedRun::ChoosePiece(const catalogue::Piece& piece)
{
    if (m_pieceStarted)
        return;
    m_piece = piece.name;
    m_title = piece.title;
    ReleasePiece();
}

void ContainedRun::AddPieceEnvironment(const QString& name, const QString& value)
{
    m_pieceEnvironment.insert(name, value);
}

void ContainedRun::startPiece()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(m_pieceEnvironment);
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // The piece belongs in the nested X server, even when the user's own session is Wayland.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_pieceProcess.setProcessEnvironment(environment);
    m_pieceProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    m_pieceProcess.setWorkingDirectory(m_pieceFolder);
    ownGroup(m_pieceProcess, m_pieceMessages.WriteEnd());
    connect(&m_pieceProcess, &QProcess::finished, this, &ContainedRun::pieceEnded, Qt::UniqueConnection);
    m_pieceProcess.start(m_pieceFolder + QLatin1Char('/') + m_piece, {});
    if (!m_pieceProcess.waitForStarted()) {
        fail(StatusNoPiece, QStringLiteral("impossible de lancer la pièce « %1 » : %2.")
                                .arg(m_title, m_pieceProcess.errorString()));
        return;
    }
    // The next piece writes into the same pipe.
    if (!m_succession)
        m_pieceMessages.CloseWriteEnd();
    m_pieceStarted = true;
    m_pieceGroup = m_pieceProcess.processId();
    m_guardian.WatchGroup(static_cast<pid_t>(m_pieceGroup));
    emit PieceStarted();
}

void ContainedRun::StartPiece(const catalogue::Piece& piece)
{
    if (m_ending || m_display.isEmpty() || m_pieceProcess.state() != QProcess::NotRunning)
        return;
    m_piece = piece.name;
    m_title = piece.title;
    startPiece();
}

void ContainedRun::pieceEnded(int code, QProcess::ExitStatus status)
{
    // A piece whose display went away may be heard of before the nested server's end is: the
    // server's end is waited for, and reported.
    if (m_server.state() != QProcess::NotRunning && !DisplayOpens(m_display))
        m_server.waitForFinished(GraceMs);
    if (m_ending)
        return;
    m_pieceMessages.Drain();
    if (m_succession && !m_stopping) {
        whenWindowsGone([this, code, status] { pieceGone(code, status); });
        return;
    }
    if (m_succession)
        emit PieceEnded(code, status);
    const bool signalled = status == QProcess::CrashExit;
    if (signalled && m_stopping && code == SIGTERM) {
        // The SIGTERM the runner sent when asked to end is the piece's way out, as Escape is.
        m_status = 0;
    } else if (signalled) {
        say(QStringLiteral("la pièce « %1 » s'est arrêtée sur le signal %2.").arg(m_title, SignalName(code)));
        m_status = 128 + code;
    } else {
        m_status = code;
    }
    // A program the piece started and left running (Kallo0 starts Kallo1) lives on in the nested
    // display, as it would on the desktop: the run ends once its windows have gone too, unless
    // the end was asked for.
    if (m_stopping)
        finish();
    else
        whenWindowsGone([this] { finish(); });
}

void ContainedRun::whenWindowsGone(const std::function<void()>& then)
{
    if (!ClientWindowsShown(m_display)) {
        then();
        return;
    }
    disconnect(&m_remaining, nullptr, this, nullptr);
    connect(&m_remaining, &QTimer::timeout, this, [this, then] {
        if (ClientWindowsShown(m_display))
            return;
        m_remaining.stop();
        then();
    });
    m_remaining.start(RemainingPollMs);
}

void ContainedRun::pieceGone(int code, QProcess::ExitStatus status)
{
    // The piece's helpers (a guardian that gives the display mode back) get their time, as when
    // the run ends, before the next piece comes.
    desktop::AwaitGroupOrKill(static_cast<pid_t>(m_pieceGroup), GraceMs);
    m_guardian.ForgetGroup(static_cast<pid_t>(m_pieceGroup));
    m_pieceGroup = 0;
    m_pieceMessages.Drain();
    emit PieceEnded(code, status);
}

void ContainedRun::finish()
{
    endAll();
    emit Finished(m_status);
}

void ContainedRun::serverEnded()
{
    if (m_ending)
        return;
    if (m_display.isEmpty()) {
        fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué n'a pas pu démarrer sur l'affichage « %1 ».\n%2")
                                  .arg(qEnvironmentVariable("DISPLAY"), QString::fromLocal8Bit(m_serverErrors.trimmed())));
        return;
    }
    if (!m_pieceStarted) {
        fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué s'est arrêté avant le lancement de la pièce."));
        return;
    }
    // Ended from outside while the piece ran: the piece is ended with it.
    fail(StatusNoDisplay, QStringLiteral("le serveur X imbriqué s'est arrêté pendant que la pièce « %1 » tournait.").arg(m_title));
}

void ContainedRun::Stop()
{
    if (m_ending)
        return;
    m_stopping = true;
    if (!m_pieceStarted || m_pieceProcess.state() == QProcess::NotRunning) {
        finish();
        return;
    }
    // The piece's own way out first (it gives back what it changed), its finished signal does the rest.
    desktop::EndGroupLater(m_pieceProcess, static_cast<pid_t>(m_pieceGroup), AskedToEnd, this);
}

void ContainedRun::EndPiece()
{
    if (m_ending || m_pieceGroup <= 0)
        return;
    // The whole group, and woken: a piece stopped by SIGSTOP takes its way out too.
    desktop::EndGroupLater(m_pieceProcess, static_cast<pid_t>(m_pieceGroup), { SIGTERM, true, GraceMs }, this);
}

void ContainedRun::fail(int status, const QString& message)
{
    if (m_ending)
        return;
    say(message);
    m_status = status;
    endAll();
    emit Finished(status);
}

void ContainedRun::endAll()
{
    if (m_ending)
        return;
    m_ending = true;
    // The waits below hold the event loop: a click held for the nested pointer would hold the
    // user's pointer with it.
    if (m_window)
        m_window->StopPlacingClicks();
    m_readiness.stop();
    m_remaining.stop();
    desktop::EndGroupNow(m_pieceProcess, static_cast<pid_t>(m_pieceGroup), AskedToEnd);
    // The piece's helpers (a guardian that gives the display mode back) may still be at work in
    // the nested display: they get their time before the display goes away.
    desktop::AwaitGroupOrKill(static_cast<pid_t>(m_pieceGroup), GraceMs);
    if (m_displayReady)
        emit DisplayEnding();
    m_unclampedMoves.reset();
    desktop::EndGroupNow(m_windowManager, static_cast<pid_t>(m_windowManagerGroup), AskedToEnd);
    desktop::EndGroupNow(m_server, static_cast<pid_t>(m_serverGroup), AskedToEnd);
    m_guardian.StandDown();
    m_pieceMessages.Drain();
    if (m_ownWindow)
        m_ownWindow->hide();
}

}
