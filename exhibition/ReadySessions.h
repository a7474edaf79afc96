#pragma once

#include "exhibition/ExhibitionSettings.h"
#include "exhibition/Session.h"
#include "exhibition/SessionPrograms.h"
#include "exhibition/SessionUsers.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace exhibition {

// Sessions started before a visitor asks for one, so that on the visitor's choice only the piece
// is left to start: each with its sound server, its display and its window manager up, its
// runner waiting for the piece's name. Each holds a place and a user of its own, and is confined
// and bounded as any session; it has no token, so no page can reach it, until it is handed to a
// visitor (Take). As many as the settings say are kept, within the places no visitor holds; one
// that ends untaken is made again, later each time while they keep ending so.
class ReadySessions : public QObject {
    Q_OBJECT

public:
    // `freePlaces` says how many places no visitor's session holds.
    ReadySessions(const ExhibitionSettings& settings, const SessionPrograms& programs, SessionUsers& users,
        std::function<int()> freePlaces, QObject* parent = nullptr);
    ~ReadySessions() override;

    // Makes sessions ready up to the settings' number, within the free places.
    void Fill();
    // The session made ready longest ago, now the caller's (parented to `owner`) and begun with
    // `token` and `piece`, or null when none is ready. Another is made ready in its place, a
    // moment later.
    Session* Take(const QString& token, const catalogue::Piece& piece, QObject* owner);
    // How many are ready or being made so.
    int Count() const { return static_cast<int>(m_sessions.size()); }
    // Ends every one and makes no more; `done` is called once they have all gone.
    void Stop(std::function<void()> done);

private:
    void endedUntaken(Session* session);

    const ExhibitionSettings& m_settings;
    const SessionPrograms& m_programs;
    SessionUsers& m_users;
    std::function<int()> m_freePlaces;
    std::vector<Session*> m_sessions;
    // When the next is made ready: after one was taken, or later each time while they keep
    // ending untaken (a runner that cannot start), from a second up to a minute.
    QTimer m_again;
    int m_againMs { 0 };
    std::function<void()> m_stopped;
    bool m_stopping { false };
};

}
