#include "exhibition/ExhibitionServer.h"
#include "exhibition/WebPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

// The rules of a web exhibition's sessions, through a server on the loopback whose sessions run
// a stand-in (stand_in.sh) for the runner.
namespace {
using namespace exhibition;

// Generous, for a loaded machine: the tests wait for states, never for times.
constexpr int LongestWaitMs = 30000;

// What the stand-in runner greets a viewer with, and what a viewer answers.
const QByteArray RfbVersion = QByteArrayLiteral("RFB 003.008\n");

// How many processes name `folder` on their command line, as a session's runner does.
int processesNaming(const QString& folder)
{
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        entry.toInt(&isProcess);
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (isProcess && commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(folder.toUtf8()))
            ++count;
    }
    return count;
}

// The environment of the process that names `folder` on its command line.
QByteArrayList environmentNaming(const QString& folder)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(folder.toUtf8())
            && environment.open(QIODevice::ReadOnly))
            return environment.readAll().split('\0');
    }
    return {};
}

// True once the session of `folder` has left nothing: its folder and its processes are gone.
bool waitUntilGone(const QString& folder)
{
    return QTest::qWaitFor([&] { return !QFileInfo::exists(folder) && processesNaming(folder) == 0; }, LongestWaitMs);
}

struct Answer {
    int status { 0 };
    QJsonObject body;
};

// A page's socket on a session: what the piece's screen sent it, and how it was closed.
class Page {
public:
    Page(quint16 port, const QString& token)
    {
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, [this](const QByteArray& bytes) { m_shown += bytes; });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/vnc/%2").arg(port).arg(token)));
    }

    bool WaitShown() { return QTest::qWaitFor([this] { return m_shown == RfbVersion || m_closed; }, LongestWaitMs) && !m_closed; }
    void Send(const QByteArray& bytes) { m_socket.sendBinaryMessage(bytes); }
    bool IsOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // "<code> <reason>", once the socket is closed.
    QString Closing()
    {
        if (!QTest::qWaitFor([this] { return m_closed; }, LongestWaitMs))
            return QStringLiteral("still open");
        return QStringLiteral("%1 %2").arg(m_socket.closeCode()).arg(m_socket.closeReason());
    }

private:
    QWebSocket m_socket;
    QByteArray m_shown;
    bool m_closed { false };
};

// A page's socket in the waiting line: the messages the server sent it, and how it was closed.
class LinePage {
public:
    explicit LinePage(quint16 port)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
            [this](const QString& text) { m_told.push_back(QJsonDocument::fromJson(text.toUtf8()).object()); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/line/stillpicture").arg(port)));
    }

    // Whether its last message told it `place`, within the wait.
    bool WaitPlace(int place)
    {
        return QTest::qWaitFor([&] { return !m_told.empty() && m_told.back().value(QStringLiteral("place")).toInt() == place; }, LongestWaitMs);
    }
    // The token of the session started for it, once it has been sent; empty when it was not.
    QString WaitToken()
    {
        const auto token = [this] {
            for (const QJsonObject& message : m_told) {
                if (message.value(QStringLiteral("type")).toString() == QStringLiteral("session"))
                    return message.value(QStringLiteral("token")).toString();
            }
            return QString();
        };
        return QTest::qWaitFor([&] { return !token().isEmpty() || m_closed; }, LongestWaitMs) ? token() : QString();
    }
    // "<code> <reason>", once the socket is closed.
    QString Closing()
    {
        if (!QTest::qWaitFor([this] { return m_closed; }, LongestWaitMs))
            return QStringLiteral("still open");
        return QStringLiteral("%1 %2").arg(m_socket.closeCode()).arg(m_socket.closeReason());
    }

private:
    QWebSocket m_socket;
    std::vector<QJsonObject> m_told;
    bool m_closed { false };
};

// An exhibition server on a free loopback port whose sessions run the stand-in runner in the part
// `runner` (stand_in.sh), and the folders of the sessions it started, in order.
class StandInExhibition {
public:
    StandInExhibition(const char* runner, ExhibitionSettings settings)
        : m_server(withLoopback(settings), programs(QString::fromLatin1(runner)))
    {
        m_network.setProxy(QNetworkProxy::NoProxy);
        m_port = m_server.Listen();
    }

    quint16 Port() const { return m_port; }
    ExhibitionServer& Server() { return m_server; }
    const std::vector<QString>& Folders() const { return m_folders; }

    Answer Post(const QByteArray& piece)
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/sessions").arg(m_port)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
        std::unique_ptr<QNetworkReply> reply(m_network.post(request, piece));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, LongestWaitMs))
            return {};
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), QJsonDocument::fromJson(reply->readAll()).object() };
    }

    // A session's token, or empty when the server did not start one; by default of a piece that
    // sounds.
    QString StartSession(const QByteArray& piece = QByteArrayLiteral("kallo0"))
    {
        const std::size_t started = m_folders.size();
        const Answer answer = Post(piece);
        if (answer.status != 201)
            return {};
        // Its runner starts once the server has answered.
        if (!QTest::qWaitFor([&] { return m_folders.size() > started; }, LongestWaitMs))
            return {};
        return answer.body.value(QStringLiteral("token")).toString();
    }

private:
    static ExhibitionSettings withLoopback(ExhibitionSettings settings)
    {
        settings.address = QHostAddress::LocalHost;
        settings.port = 0;
        return settings;
    }

    SessionPrograms programs(const QString& runner)
    {
        const QString standIn = QStringLiteral(STAND_IN);
        return {
            .missing = [](const catalogue::Piece&) { return std::nullopt; },
            .runner = [this, standIn, runner](const QString& folder, const QString& vncSocket, const QString&) {
                m_folders.push_back(folder);
                return Command { QStringLiteral("/bin/sh"), { standIn, runner, vncSocket } };
            },
        };
    }

    std::vector<QString> m_folders;
    QNetworkAccessManager m_network;
    ExhibitionServer m_server;
    quint16 m_port { 0 };
};

ExhibitionSettings timed(int graceSeconds, int timeLimitSeconds, int maxSessions = 2)
{
    ExhibitionSettings settings;
    settings.graceSeconds = graceSeconds;
    settings.timeLimitSeconds = timeLimitSeconds;
    settings.maxSessions = maxSessions;
    return settings;
}

// A session's page comes while it runs, or once it has ended.
enum class PageComes { AtOnce, AfterTheEnd };

struct Ending {
    const char* what;
    // The stand-in runner's part.
    const char* runner;
    int graceSeconds;
    int timeLimitSeconds;
    PageComes page;
    // The page answers the piece's greeting, which ends the stand-in piece.
    bool pageEndsPiece;
    // How the page's socket is closed.
    const char* told;
};

class SessionEndingTest : public testing::TestWithParam<Ending> { };

TEST_P(SessionEndingTest, TellsThePageWhyAndLeavesNothing)
{
    const Ending& ending = GetParam();
    StandInExhibition exhibition(ending.runner, timed(ending.graceSeconds, ending.timeLimitSeconds));
    ASSERT_NE(exhibition.Port(), 0);
    const QString token = exhibition.StartSession();
    ASSERT_EQ(token.size(), 32);
    ASSERT_EQ(exhibition.Folders().size(), 1u);
    const QString folder = exhibition.Folders().front();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/sound"))) << "the session has no sound socket";

    if (ending.page == PageComes::AtOnce) {
        Page page(exhibition.Port(), token);
        ASSERT_TRUE(page.WaitShown()) << "the page was not shown the piece's screen: " << page.Closing().toStdString();
        EXPECT_GE(processesNaming(folder), 1) << "the runner does not run";
        if (ending.pageEndsPiece)
            page.Send(RfbVersion);
        EXPECT_EQ(page.Closing(), QString::fromUtf8(ending.told));
        EXPECT_TRUE(waitUntilGone(folder)) << processesNaming(folder) << " processes are left";
        return;
    }
    ASSERT_TRUE(waitUntilGone(folder)) << processesNaming(folder) << " processes are left";
    // The server remembers how it ended, for its page only, once.
    EXPECT_EQ(Page(exhibition.Port(), token).Closing(), QString::fromUtf8(ending.told));
    EXPECT_EQ(Page(exhibition.Port(), token).Closing(), QStringLiteral("4002 jeton refusé"));
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndingTest,
    testing::Values(
        Ending { "no page comes within the grace period", "screen", 1, 600, PageComes::AfterTheEnd, false, "4002 page partie" },
        Ending { "the piece fails before its page comes", "fails", 30, 600, PageComes::AfterTheEnd, false, "4004 pièce non démarrée" },
        Ending { "the time limit passes with no page", "screen", 30, 2, PageComes::AfterTheEnd, false, "4001 temps écoulé" },
        Ending { "the time limit passes while the page watches", "screen", 30, 3, PageComes::AtOnce, false, "4001 temps écoulé" },
        Ending { "the piece ends while its page watches", "screen", 30, 600, PageComes::AtOnce, true, "4000 pièce finie" },
        // Killed with its group once the runner's grace period is over.
        Ending { "the time limit passes on a runner deaf to being asked to end", "stubborn", 30, 3, PageComes::AtOnce, false,
            "4001 temps écoulé" }),
    [](const testing::TestParamInfo<Ending>& info) {
        std::string name;
        for (const char* letter = info.param.what; *letter; ++letter)
            name += std::isalnum(static_cast<unsigned char>(*letter)) ? *letter : '_';
        return name;
    });

TEST(SessionTest, RefusesTokensThatNameNoSessionAwaitingItsPage)
{
    StandInExhibition exhibition("screen", timed(30, 600));
    const QString token = exhibition.StartSession();
    ASSERT_FALSE(token.isEmpty());
    Page page(exhibition.Port(), token);
    ASSERT_TRUE(page.WaitShown());
    for (const QString& refused : { QString(32, QLatin1Char('0')), token.left(31), QString(), token })
        EXPECT_EQ(Page(exhibition.Port(), refused).Closing(), QStringLiteral("4002 jeton refusé")) << refused.toStdString();
    EXPECT_TRUE(page.IsOpen()) << "a refused page closed the session's own";
    EXPECT_EQ(processesNaming(exhibition.Folders().front()), 1);
}

struct SoundPath {
    const char* piece;
    bool sounds;
};

class SessionSoundTest : public testing::TestWithParam<SoundPath> { };

// A piece that sounds plays into the session's sound socket, which its runner is told of; a
// silent one has none, nor any other process beside its runner.
TEST_P(SessionSoundTest, GivesOnlyAPieceThatSoundsASoundSocket)
{
    const SoundPath& path = GetParam();
    StandInExhibition exhibition("screen", timed(30, 600));
    const QString token = exhibition.StartSession(path.piece);
    ASSERT_FALSE(token.isEmpty());
    Page page(exhibition.Port(), token);
    ASSERT_TRUE(page.WaitShown()) << "the page was not shown the piece's screen: " << page.Closing().toStdString();
    ASSERT_EQ(exhibition.Folders().size(), 1u);
    const QString folder = exhibition.Folders().front();
    const QByteArray named = "PIECES_SOUND_SOCKET=" + folder.toUtf8() + "/sound";
    EXPECT_EQ(environmentNaming(folder).contains(named), path.sounds) << "the runner is told of a sound socket: " << !path.sounds;
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/sound")).exists(), path.sounds);
    EXPECT_EQ(processesNaming(folder), 1) << "beside the runner, another process runs";
    page.Send(RfbVersion);
    EXPECT_EQ(page.Closing(), QStringLiteral("4000 pièce finie"));
    EXPECT_TRUE(waitUntilGone(folder));
}

INSTANTIATE_TEST_SUITE_P(Pieces, SessionSoundTest,
    testing::Values(SoundPath { "kallo0", true }, SoundPath { "roundgrid", true }, SoundPath { "stillpicture", false },
        SoundPath { "hyperpages", false }),
    [](const testing::TestParamInfo<SoundPath>& info) { return std::string(info.param.piece); });

TEST(SessionTest, RunsNoMoreSessionsThanAllowedAndTakesAnotherOnceOneEnds)
{
    StandInExhibition exhibition("screen", timed(1, 600, 1));
    const QString token = exhibition.StartSession();
    ASSERT_FALSE(token.isEmpty());
    const Answer refused = exhibition.Post(QByteArrayLiteral("stillpicture"));
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body.value(QStringLiteral("message")).toString(), FullMessage());
    EXPECT_EQ(exhibition.Folders().size(), 1u) << "a refused session started its programs";
    // No page comes: the session ends after its grace period and leaves its place.
    ASSERT_TRUE(waitUntilGone(exhibition.Folders().front()));
    EXPECT_FALSE(exhibition.StartSession().isEmpty());
}

TEST(SessionTest, StoppingTheServerEndsEverySessionAndTellsItsPage)
{
    StandInExhibition exhibition("screen", timed(30, 600));
    const QString watched = exhibition.StartSession();
    ASSERT_FALSE(watched.isEmpty());
    ASSERT_FALSE(exhibition.StartSession().isEmpty());
    Page page(exhibition.Port(), watched);
    ASSERT_TRUE(page.WaitShown());
    bool stopped = false;
    exhibition.Server().Stop([&stopped] { stopped = true; });
    EXPECT_EQ(page.Closing(), QStringLiteral("4003 serveur arrêté"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, LongestWaitMs));
    for (const QString& folder : exhibition.Folders())
        EXPECT_TRUE(waitUntilGone(folder)) << folder.toStdString();
    EXPECT_EQ(exhibition.Post(QByteArrayLiteral("stillpicture")).status, 503) << "a stopping server started a session";
}

// With one place: the pages in the line are told their places; the head is given the place as
// soon as it frees, and, when it does not take it within the hold, the place goes to the next.
TEST(SessionTest, GivesAFreedPlaceToTheHeadOfTheLineAndAnUntakenOneToTheNext)
{
    // Sessions wait for their pages longer than the test waits: only the line's hold ends one.
    StandInExhibition exhibition("screen", timed(60, 600, 1));
    const QString first = exhibition.StartSession();
    ASSERT_FALSE(first.isEmpty());
    Page playing(exhibition.Port(), first);
    ASSERT_TRUE(playing.WaitShown());
    LinePage head(exhibition.Port());
    ASSERT_TRUE(head.WaitPlace(1));
    LinePage next(exhibition.Port());
    ASSERT_TRUE(next.WaitPlace(2));
    // The stand-in piece ends at the page's first message: the head is given its place.
    playing.Send(RfbVersion);
    const QString given = head.WaitToken();
    ASSERT_FALSE(given.isEmpty());
    EXPECT_TRUE(next.WaitPlace(1));
    // The head never opens its session: the place goes to the next.
    EXPECT_EQ(head.Closing(), QStringLiteral("4002 place non prise"));
    const QString taken = next.WaitToken();
    ASSERT_FALSE(taken.isEmpty());
    EXPECT_NE(taken, given);
    Page page(exhibition.Port(), taken);
    EXPECT_TRUE(page.WaitShown());
    EXPECT_EQ(next.Closing(), QStringLiteral("1000 place prise"));
}

}
