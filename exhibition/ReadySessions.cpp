/*
 * Keeps a list of sessions started ahead of need, oldest first. Fill tops the list up, Take hands
 * out the first that runs, and endedUntaken drops one that ended before being taken. One
 * single-shot timer paces both refills and retries, and while it runs Fill does nothing. Stop
 * blocks new sessions and reports back once the list is empty.
 */
#include "exhibition/ReadySessions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace exhibition {

namespace {
constexpr int FirstAgainMs = 1000;
constexpr int LongestAgainMs = 60000;
// The next is made ready once the visitor's piece has shown: starting its display and sound
// server meanwhile would take the processors from the piece's start.
constexpr int NextAfterTakenMs = 1000;
}

ReadySessions::ReadySessions(const ExhibitionSettings& settings, const SessionPrograms& programs, SessionUsers& users,
    std::function<int()> freePlaces, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_programs(programs)
    , m_users(users)
    , m_freePlaces(std::move(freePlaces))
{
    m_again.setSingleShot(true);
    connect(&m_again, &QTimer::timeout, this, &ReadySessions::Fill);
}

ReadySessions::~ReadySessions()
{
    // The sessions are children of this object too; left to QObject's destructor, they would go
    // after the members here are destroyed.
    for (Session* session : m_sessions)
        delete session;
}

void ReadySessions::Fill()
{
    if (!m_programs.waitingRunner || m_stopping || m_again.isActive())
        return;
    // Ready sessions count among the free places: with 3 wanted and 2 free, two are made.
    while (Count() < m_settings.readySessions && Count() < m_freePlaces()) {
        auto user = m_users.Take();
        if (!user)
            return;
        auto* session = new Session(m_settings, m_programs, std::move(*user), this);
        if (!session->Start()) {
            delete session;
            std::fprintf(stderr, "%s : impossible de préparer une séance d'avance.\n", qPrintable(QCoreApplication::applicationName()));
            // From 0 the delays run 1, 2, 4 and so on to 32 seconds, then stay at 60.
            m_againMs = std::clamp(m_againMs * 2, FirstAgainMs, LongestAgainMs);
            m_again.start(m_againMs);
            return;
        }
        m_sessions.push_back(session);
        connect(session, &Session::Ended, this, [this, session] { endedUntaken(session); });
    }
}

Session* ReadySessions::Take(const QString& token, const catalogue::Piece& piece, QObject* owner)
{
    const auto running = std::find_if(m_sessions.begin(), m_sessions.end(), [](Session* session) { return session->Running(); });
    if (running == m_sessions.end())
        return nullptr;
    Session* session = *running;
    m_sessions.erase(running);
    // From here its end is the owner's affair and must not count as an untaken one.
    disconnect(session, nullptr, this, nullptr);
    session->setParent(owner);
    session->Begin(token, piece);
    m_againMs = 0;
    m_again.start(NextAfterTakenMs);
    return session;
}

void ReadySessions::endedUntaken(Session* session)
{
    std::erase(m_sessions, session);
    // The session is still emitting Ended, so it can't be deleted on the spot.
    session->deleteLater();
    if (m_stopping) {
        if (m_sessions.empty() && m_stopped)
            std::exchange(m_stopped, nullptr)();
        return;
    }
    m_againMs = std::clamp(m_againMs * 2, FirstAgainMs, LongestAgainMs);
    m_again.start(m_againMs);
}

void ReadySessions::Stop(std::function<void()> done)
{
    m_stopping = true;
    m_again.stop();
    if (m_sessions.empty()) {
        done();
        return;
    }
    // Set before End is called, since the last session may end within that call.
    m_stopped = std::move(done);
    // A session may end at once, and leave the list meanwhile.
    const std::vector<Session*> running = m_sessions;
    for (Session* session : running)
        session->End(ClosingOf(ServerStopping));
}

}
