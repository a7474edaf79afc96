/*
 * Estimates a wait from the lengths of the latest finished sessions. Started notes a moment by
 * token, Ended turns it into a length, and For scales the mean by the place asked about.
 */
#include "exhibition/WaitEstimate.h"

#include <algorithm>
#include <numeric>

namespace exhibition {

// At least one place is assumed, since For divides by this number.
WaitEstimate::WaitEstimate(int places, std::chrono::seconds limit)
    : m_places(std::max(places, 1))
    , m_limit(limit)
{
}

void WaitEstimate::Started(const QString& token, Clock::time_point now)
{
    m_started.insert_or_assign(token, now);
}

void WaitEstimate::Ended(const QString& token, Clock::time_point now)
{
    const auto found = m_started.find(token);
    if (found == m_started.end())
        return;
    m_lengths.push_back(std::chrono::duration_cast<std::chrono::seconds>(now - found->second));
    m_started.erase(found);
    if (m_lengths.size() > Kept)
        m_lengths.pop_front();
}

std::chrono::seconds WaitEstimate::For(int place) const
{
    const std::chrono::seconds mean = m_lengths.empty()
        ? m_limit / 2
        : std::accumulate(m_lengths.begin(), m_lengths.end(), std::chrono::seconds(0)) / static_cast<long>(m_lengths.size());
    // Each round of the places lasts no longer than the limit.
    const std::chrono::seconds longest = m_limit * ((place + m_places - 1) / m_places);
    // With 4 places, a limit of 1800 s and no session ended, place 5 gives 900 * 5 / 4 = 1125 s,
    // below the bound of two rounds, 3600 s.
    return std::min(mean * place / m_places, longest);
}

}
