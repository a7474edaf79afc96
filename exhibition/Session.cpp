#include "exhibition/Session.h"

#include "exhibition/Confinement.h"

#include <QDir>
#include <QStandardPaths>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace exhibition {

namespace {
// How long the runner has to end everything before it is killed with what it started.
constexpr int RunnerGraceMs = 8000;
// How often, and how many times, the VNC socket is looked for while the runner starts.
constexpr int RetryMs = 100;
constexpr int MostTries = 300;
}

Session::Session(QString token, const catalogue::Piece& piece, const ExhibitionSettings& settings, QObject* parent)
    : QObject(parent)
    , m_token(std::move(token))
    , m_piece(piece.name)
    , m_settings(settings)
    , m_folder(QDir::tempPath() + QStringLiteral("/exhibition-XXXXXX"))
{
    m_grace.setSingleShot(true);
    m_timeLimit.setSingleShot(true);
    m_retry.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] { End(Refused, QStringLiteral("page partie")); });
    connect(&m_timeLimit, &QTimer::timeout, this, [this] { End(TimeOver, QStringLiteral("temps écoulé")); });
    connect(&m_retry, &QTimer::timeout, this, &Session::connectViewer);
    connect(&m_viewer, &QLocalSocket::connected, this, [this] {
        m_screenShown = true;
        m_viewer.write(m_waiting);
        m_waiting.clear();
    });
    connect(&m_viewer, &QLocalSocket::errorOccurred, this, [this] {
        if (m_viewer.state() != QLocalSocket::ConnectedState && !m_ending && ++m_connectTries < MostTries)
            m_retry.start(RetryMs);
    });
    connect(&m_viewer, &QLocalSocket::readyRead, this, &Session::fromViewer);
}

Session::~Session()
{
    m_ending = true;
    if (m_runner.state() != QProcess::NotRunning) {
        m_runner.terminate();
        if (!m_runner.waitForFinished(RunnerGraceMs))
            kill(static_cast<pid_t>(-m_runner.processId()), SIGKILL);
        m_runner.waitForFinished(RunnerGraceMs);
    }
}

bool Session::Start()
{
    if (!m_folder.isValid())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The piece's screen is the runner's Xvnc, never a display of the server's.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_runner.setProcessEnvironment(environment);
    m_runner.setStandardOutputFile(QProcess::nullDevice());
    m_runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The session's processes write their sockets into its folder, as the visitor's user.
    if (!GiveToVisitor(m_folder.path()))
        return false;
    // The session ends when this server goes, however it goes (the signal is set once the user
    // has changed, which clears it).
    m_runner.setChildProcessModifier([] {
        setpgid(0, 0);
        DropRoot();
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    connect(&m_runner, &QProcess::finished, this, &Session::runnerEnded);
    const QStringList runner {
        m_settings.programFolder + QStringLiteral("/contained"),
        QStringLiteral("--vnc"), m_folder.filePath(QStringLiteral("vnc")), m_piece,
    };
    m_runner.start(QStandardPaths::findExecutable(QStringLiteral("bwrap")),
        ConfinementArguments({ m_settings.programFolder, m_folder.path() }) + runner);
    if (!m_runner.waitForStarted())
        return false;
    m_grace.start(m_settings.graceSeconds * 1000);
    m_timeLimit.start(m_settings.timeLimitSeconds * 1000);
    return true;
}

void Session::Attach(std::unique_ptr<QWebSocket> page)
{
    m_page = std::move(page);
    m_grace.stop();
    connect(m_page.get(), &QWebSocket::binaryMessageReceived, this, &Session::toViewer);
    connect(m_page.get(), &QWebSocket::textMessageReceived, this, [this] {
        closePage(Refused, QStringLiteral("message texte refusé"));
    });
    connect(m_page.get(), &QWebSocket::disconnected, this, &Session::pageLeft);
    connectViewer();
}

void Session::connectViewer()
{
    if (m_viewer.state() == QLocalSocket::UnconnectedState)
        m_viewer.connectToServer(m_folder.filePath(QStringLiteral("vnc")));
}

void Session::fromViewer()
{
    const QByteArray bytes = m_viewer.readAll();
    if (m_page && m_page->state() == QAbstractSocket::ConnectedState)
        m_page->sendBinaryMessage(bytes);
}

void Session::toViewer(const QByteArray& message)
{
    QByteArray allowed;
    if (!m_filter.Feed(message, allowed)) {
        closePage(Refused, m_filter.Refusal());
        return;
    }
    if (m_viewer.state() == QLocalSocket::ConnectedState)
        m_viewer.write(allowed);
    else
        m_waiting.append(allowed);
}

void Session::pageLeft()
{
    // The VNC connection belonged to that page; a page that comes back starts a new one.
    if (m_page)
        m_page.release()->deleteLater();
    m_viewer.abort();
    m_waiting.clear();
    m_filter = RfbClientFilter();
    if (!m_ending)
        m_grace.start(m_settings.graceSeconds * 1000);
}

void Session::End(PageClose code, const QString& reason)
{
    if (m_ending)
        return;
    m_ending = true;
    m_grace.stop();
    m_timeLimit.stop();
    m_retry.stop();
    closePage(code, reason);
    if (m_runner.state() == QProcess::NotRunning) {
        runnerEnded();
        return;
    }
    m_runner.terminate();
    QTimer::singleShot(RunnerGraceMs, this, [this] {
        if (m_runner.state() != QProcess::NotRunning)
            kill(static_cast<pid_t>(-m_runner.processId()), SIGKILL);
    });
}

void Session::runnerEnded()
{
    if (!m_ending) {
        // The piece ended by itself (Escape, a click, its own end).
        m_ending = true;
        m_grace.stop();
        m_timeLimit.stop();
        m_retry.stop();
        if (m_screenShown)
            closePage(PieceEnded, QStringLiteral("pièce finie"));
        else
            closePage(NotStarted, QStringLiteral("pièce non démarrée"));
    }
    m_viewer.abort();
    m_folder.remove();
    emit Ended();
}

void Session::closePage(PageClose code, const QString& reason)
{
    if (m_page && m_page->state() == QAbstractSocket::ConnectedState)
        m_page->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

}
