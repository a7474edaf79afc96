#include "exhibition/Session.h"

#include "desktop/GroupEnding.h"
#include "exhibition/Confinement.h"
#include "exhibition/SignallingMessage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace exhibition {

namespace {
// The runner is asked to end everything it started, then killed with its group.
constexpr desktop::GroupEnding RunnerEnding { .signal = SIGTERM, .wholeGroup = false, .graceMs = 8000 };
// How often, and how many times, the VNC socket is looked for while the runner starts.
constexpr int RetryMs = 100;
constexpr int MostTries = 300;
// The most of what the page sent that may wait for the VNC server to take it.
constexpr qint64 MostWaitingBytes = 256 * 1024;

// How long a page's and the sound's TURN credentials outlast the session's time limit: the TURN
// server's clock may differ from this one's.
constexpr qint64 TurnCredentialsSpareSeconds = 5 * 60;
}

Session::Session(QString token, const catalogue::Piece& piece, const ExhibitionSettings& settings,
    const SessionPrograms& programs, SessionUsers::Lease user, QObject* parent)
    : QObject(parent)
    , m_token(std::move(token))
    , m_piece(piece.name)
    , m_sounds(piece.sounds)
    , m_settings(settings)
    , m_programs(programs)
    , m_user(std::move(user))
    , m_folder(QDir::tempPath() + QStringLiteral("/exhibition-XXXXXX"))
    , m_bounds(settings.limits, geteuid() == 0)
{
    m_grace.setSingleShot(true);
    m_timeLimit.setSingleShot(true);
    m_viewerRetry.setSingleShot(true);
    connect(&m_runner, &QProcess::finished, this, &Session::runnerEnded);
    connect(&m_runner, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            End(ClosingOf(NotStarted));
    });
    connect(&m_grace, &QTimer::timeout, this, [this] { End({ Refused, QStringLiteral("page partie") }); });
    connect(&m_timeLimit, &QTimer::timeout, this, [this] { End(ClosingOf(TimeOver)); });
    connect(&m_viewerRetry, &QTimer::timeout, this, &Session::connectViewer);
    connect(&m_viewer, &QLocalSocket::connected, this, [this] {
        if (m_phase == Phase::RunnerStarting)
            m_phase = Phase::PieceShowing;
        m_viewer.write(m_waiting);
        m_waiting.clear();
    });
    connect(&m_viewer, &QLocalSocket::errorOccurred, this, [this] {
        if (m_viewer.state() != QLocalSocket::ConnectedState && m_phase < Phase::Ending && ++m_viewerTries < MostTries)
            m_viewerRetry.start(RetryMs);
    });
    connect(&m_viewer, &QLocalSocket::readyRead, this, &Session::fromViewer);
}

Session::~Session()
{
    // Nothing is told of what ends now: the session is going anyway.
    disconnect(&m_runner, nullptr, this, nullptr);
    disconnect(&m_viewer, nullptr, this, nullptr);
    if (m_page)
        disconnect(m_page.get(), nullptr, this, nullptr);
    m_sound.reset();
    if (m_runner.state() != QProcess::NotRunning)
        desktop::EndGroupNow(m_runner, static_cast<pid_t>(m_runner.processId()), RunnerEnding);
}

bool Session::Start()
{
    // The session's processes write their sockets into its folder, as its user; they are bounded
    // together, in a group named as the folder.
    if (!m_folder.isValid() || !GiveToUser(m_folder.path(), m_user.User()))
        return false;
    m_bounds.Make(QFileInfo(m_folder.path()).fileName());
    // A piece that makes no sound has no sound socket.
    if (m_sounds) {
        m_pieceSound = std::make_unique<PieceSoundSocket>();
        if (!m_pieceSound->Open(soundSocket(), m_user.User().uid, m_user.User().gid))
            return false;
    }
    // Never before the caller has heard of the session, which a runner that fails at once ends.
    QMetaObject::invokeMethod(this, &Session::startRunner, Qt::QueuedConnection);
    m_grace.start(m_settings.graceSeconds * 1000);
    m_timeLimit.start(m_settings.timeLimitSeconds * 1000);
    return true;
}

QString Session::soundSocket() const
{
    return m_folder.filePath(QStringLiteral("sound"));
}

QString Session::vncSocket() const
{
    return m_folder.filePath(QStringLiteral("vnc"));
}

void Session::startRunner()
{
    if (m_phase != Phase::Starting)
        return;
    m_phase = Phase::RunnerStarting;
    // Nothing of the server's own: the piece's screen is the runner's Xvnc, never a display of
    // the server's.
    QProcessEnvironment environment = ConfinedEnvironment(QProcessEnvironment::systemEnvironment());
    // The piece's sound engine plays into the session's sound socket, which the runner passes on
    // to it.
    if (m_pieceSound)
        environment.insert(QStringLiteral("PIECES_SOUND_SOCKET"), soundSocket());
    m_runner.setProcessEnvironment(environment);
    m_runner.setStandardOutputFile(QProcess::nullDevice());
    m_runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The runner leads a group of its own, which ends with it. The session ends when this server
    // goes, however it goes (the signal is set once the user has changed, which clears it).
    m_runner.setChildProcessModifier([this] {
        setpgid(0, 0);
        m_bounds.Enter();
        DropRoot(m_user.User());
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    const Command runner = m_programs.runner(m_folder.path(), vncSocket(), m_piece);
    m_runner.start(runner.program, runner.arguments);
}

void Session::Attach(std::unique_ptr<QWebSocket> page, const QHostAddress& visitor)
{
    m_page = std::move(page);
    m_visitor = visitor;
    m_grace.stop();
    connect(m_page.get(), &QWebSocket::binaryMessageReceived, this, &Session::toViewer);
    connect(m_page.get(), &QWebSocket::textMessageReceived, this, &Session::fromPageText);
    connect(m_page.get(), &QWebSocket::disconnected, this, &Session::pageLeft);
    connectViewer();
    startSound();
}

void Session::finishEnding()
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    m_pieceSound.reset();
    m_bounds.Remove();
    m_folder.remove();
    emit Ended();
}

void Session::startSound()
{
    // The sound goes to the page that is there, at the address it comes from.
    if (!m_pieceSound || m_phase >= Phase::Ending || !m_page)
        return;
    // The sound goes to the visitor's own address or through the TURN server, gathered on the
    // address the server is told to send it from, else the one it listens on unless it listens
    // on all.
    SoundRoutes routes;
    const bool listensOnAll = m_settings.address == QHostAddress::Any || m_settings.address == QHostAddress::AnyIPv4
        || m_settings.address == QHostAddress::AnyIPv6;
    if (!m_settings.soundAddress.isNull())
        routes.local = m_settings.soundAddress;
    else if (!listensOnAll)
        routes.local = m_settings.address;
    if (!m_visitor.isNull())
        routes.remotes.append(m_visitor);
    QJsonArray pageRelays;
    if (m_settings.relay) {
        const TurnCredentials credentials = m_settings.relay->CredentialsUntil(
            QDateTime::currentSecsSinceEpoch() + m_settings.timeLimitSeconds + TurnCredentialsSpareSeconds);
        routes.relay = m_settings.relay->PeerUrl(credentials);
        routes.remotes.append(m_settings.relay->addresses);
        pageRelays.append(m_settings.relay->PageServer(credentials));
    }
    m_sound = std::make_unique<SoundStream>(*m_pieceSound, std::move(routes));
    connect(m_sound.get(), &SoundStream::Offer, this, [this, pageRelays](const QString& sdp) {
        sendText({ { QStringLiteral("type"), QStringLiteral("offer") }, { QStringLiteral("sdp"), sdp },
            { QStringLiteral("iceServers"), pageRelays } });
    });
    connect(m_sound.get(), &SoundStream::Candidate, this, [this](int lineIndex, const QString& candidate) {
        sendText({ { QStringLiteral("type"), QStringLiteral("ice") }, { QStringLiteral("candidate"), candidate },
            { QStringLiteral("sdpMLineIndex"), lineIndex } });
    });
    // Without its sound the piece still shows.
    if (!m_sound->Start())
        m_sound.reset();
}

void Session::fromPageText(const QString& text)
{
    QString refusal;
    const auto message = SignallingMessage::Read(text, refusal);
    if (!message) {
        closePage({ Refused, refusal });
        return;
    }
    if (!m_sound)
        return;
    switch (message->kind) {
    case SignallingMessage::Kind::Answer:
        m_sound->TakeAnswer(message->sdp);
        break;
    case SignallingMessage::Kind::Candidate:
        m_sound->TakeCandidate(message->lineIndex, message->candidate);
        break;
    case SignallingMessage::Kind::Listening:
        m_sound->Release();
        break;
    }
}

void Session::sendText(const QJsonObject& message)
{
    if (m_page && m_page->state() == QAbstractSocket::ConnectedState)
        m_page->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void Session::connectViewer()
{
    if (m_viewer.state() == QLocalSocket::UnconnectedState)
        m_viewer.connectToServer(vncSocket());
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
        closePage({ Refused, m_filter.Refusal() });
        return;
    }
    // A page that sends faster than the piece's server takes it is not followed further.
    if (m_waiting.size() + m_viewer.bytesToWrite() + allowed.size() > MostWaitingBytes) {
        closePage({ Refused, QStringLiteral("trop de messages en attente") });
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
    m_sound.reset();
    m_viewer.abort();
    m_waiting.clear();
    m_filter = RfbClientFilter();
    if (m_phase < Phase::Ending)
        m_grace.start(m_settings.graceSeconds * 1000);
}

void Session::End(const PageClosing& closing)
{
    if (m_phase >= Phase::Ending)
        return;
    m_phase = Phase::Ending;
    m_grace.stop();
    m_timeLimit.stop();
    m_viewerRetry.stop();
    closePage(closing);
    m_viewer.abort();
    m_sound.reset();
    if (m_runner.state() == QProcess::NotRunning)
        finishEnding();
    else
        desktop::EndGroupLater(m_runner, static_cast<pid_t>(m_runner.processId()), RunnerEnding, this);
}

void Session::runnerEnded()
{
    // The piece ended by itself (Escape, a click, its own end), or could not start.
    if (m_phase < Phase::Ending)
        End(ClosingOf(m_phase == Phase::PieceShowing ? PieceEnded : NotStarted));
    else if (m_phase == Phase::Ending)
        finishEnding();
}

void Session::closePage(const PageClosing& closing)
{
    if (m_page && m_page->state() == QAbstractSocket::ConnectedState)
        m_page->close(static_cast<QWebSocketProtocol::CloseCode>(closing.code), closing.reason);
    else if (!m_untold)
        m_untold = closing;
}

}
