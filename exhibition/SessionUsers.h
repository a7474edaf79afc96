#pragma once

#include "exhibition/Confinement.h"

#include <QString>

#include <optional>
#include <set>
#include <utility>

namespace exhibition {

// The users sessions run as. When the server runs as root, each session has a user and a group
// of its own, numbered from FirstUser up, at most one per place: its sockets, in its folder that only its
// user may enter, are reachable by its own processes and the server alone, and its processes are
// counted apart from every other session's. A number the machine uses otherwise (an account or a
// group, another's subordinate ids, a running process) is never given, nor one another server
// holds: a server holds each of its users by a lock on a file of /run/exhibition-users. Without
// root, every session runs as the server's user.
class SessionUsers {
public:
    static constexpr uid_t FirstUser = 2000000000;
    // The most places a server may have (--sessions).
    static constexpr uid_t MostPlaces = 1000;
    // The numbers the servers of one machine share, each taking the first free ones: room for
    // many servers' places at once.
    static constexpr uid_t Numbers = 64 * MostPlaces;

    // A user taken for one session, given back when it goes.
    class Lease {
    public:
        // `held`: the locked file that holds the user, or -1.
        Lease(SessionUsers& users, SessionUser user, int held) : m_users(&users), m_user(user), m_held(held) { }
        Lease(Lease&& other) noexcept
            : m_users(std::exchange(other.m_users, nullptr)), m_user(other.m_user), m_held(std::exchange(other.m_held, -1)) { }
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        const SessionUser& User() const { return m_user; }

    private:
        SessionUsers* m_users { nullptr };
        SessionUser m_user;
        int m_held { -1 };
    };

    // As many users as there are places.
    explicit SessionUsers(int places) : m_places(places) { }

    // A user no running session has, or nothing when every place's is taken or in use elsewhere.
    std::optional<Lease> Take();
    // Why the machine uses `uid` (or the group of the same number) already, in French, if it does.
    static std::optional<QString> UsedElsewhere(uid_t uid);
    // Whether a live process runs as `uid`.
    static bool RunsProcesses(uid_t uid);

private:
    int m_places { 0 };
    std::set<uid_t> m_taken;
};

}
