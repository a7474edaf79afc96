#pragma once

#include <QHostAddress>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

namespace exhibition {

// The pages that wait for a place while every place is taken, in the order they came, each
// known by its ticket. When a place frees the head is served: the place is held for its page,
// which takes it (Claim) or lets it go (Leave, or the hold passing: Expire), and then it goes
// to the next. Bounded in all and per visitor (VisitorAddress); a held place counts in both.
// It keeps no clock, socket or place of its own: the moments are given and the places are the
// caller's, so that the line can be kept elsewhere (shared by several servers) as it is here.
class WaitingLine {
public:
    using Clock = std::chrono::steady_clock;

    struct Bounds {
        // Pages in the line at once, and from one visitor.
        int pages { 0 };
        int perVisitor { 0 };
        // How long a place is held for the page it was given to.
        std::chrono::milliseconds hold { std::chrono::seconds(5) };
    };

    enum class Joining {
        Joined,
        LineFull,
        VisitorFull,
    };

    explicit WaitingLine(Bounds bounds);

    // The ticket, new, joins the end of the line for `visitor`, within the bounds.
    Joining Join(const QString& ticket, const QHostAddress& visitor);
    // Whether another page may join at all.
    bool HasRoom() const;
    // The ticket leaves the line, waiting or held; true when a place was held for it, which
    // then goes to the next.
    bool Leave(const QString& ticket);
    // The ticket's place in the line, 1 for the head; nothing for one that does not wait there
    // (held, or unknown).
    std::optional<int> Position(const QString& ticket) const;
    // The tickets that wait, the head first.
    std::vector<QString> Waiting() const;
    // A place has freed: it is held for the head until `now` and the hold; the head's ticket,
    // or nothing when nobody waits.
    std::optional<QString> Serve(Clock::time_point now);
    // The page took the place held for it, and leaves the line; false when none was held for it.
    bool Claim(const QString& ticket);
    // The held places whose hold had passed by `now`, their tickets out of the line: their
    // places go to the next.
    std::vector<QString> Expire(Clock::time_point now);
    // When the soonest hold passes, while a place is held.
    std::optional<Clock::time_point> NextExpiry() const;

private:
    struct HeldPlace {
        QString ticket;
        QHostAddress visitor;
        Clock::time_point until;
    };
    struct WaitingPage {
        QString ticket;
        QHostAddress visitor;
    };

    int pagesOf(const QHostAddress& visitor) const;
    int pages() const;

    Bounds m_bounds;
    std::deque<WaitingPage> m_waiting;
    // In the order they were served, so the soonest to pass first.
    std::deque<HeldPlace> m_held;
};

}
