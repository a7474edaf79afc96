#pragma once

#include <QString>

#include <chrono>
#include <deque>
#include <map>

namespace exhibition {

// How long a page in the line may wait for its place, from how long the last sessions lasted:
// with that mean length a place frees about every mean / places, so the page at place p waits
// about p times that; and never longer than the time limit lets the sessions ahead last. Until
// a session has ended, the mean is taken as half the time limit.
class WaitEstimate {
public:
    using Clock = std::chrono::steady_clock;

    WaitEstimate(int places, std::chrono::seconds limit);

    void Started(const QString& token, Clock::time_point now);
    void Ended(const QString& token, Clock::time_point now);
    // The wait of the page at `place` (1: the head).
    std::chrono::seconds For(int place) const;

private:
    // The lengths kept, the latest: enough for a mean that follows the audience.
    static constexpr std::size_t Kept = 16;

    int m_places;
    std::chrono::seconds m_limit;
    // When each running session started, by token; as many as the places.
    std::map<QString, Clock::time_point> m_started;
    std::deque<std::chrono::seconds> m_lengths;
};

}
