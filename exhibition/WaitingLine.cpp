/*
 * Moves pages through two queues: those that wait, and those for which a place is held. Join
 * appends to the first, Serve moves its head to the second with a deadline, and Claim, Leave or
 * Expire removes it from there. When Leave or Expire gives up a held place, the caller must call
 * Serve again to pass it on.
 */
#include "exhibition/WaitingLine.h"

#include <algorithm>

namespace exhibition {

WaitingLine::WaitingLine(Bounds bounds)
    : m_bounds(bounds)
{
}

WaitingLine::Joining WaitingLine::Join(const QString& ticket, const QHostAddress& visitor)
{
    // The bound on the whole line is tested first, so a visitor at its own limit is told LineFull
    // when both are reached.
    if (!HasRoom())
        return Joining::LineFull;
    if (pagesOf(visitor) >= m_bounds.perVisitor)
        return Joining::VisitorFull;
    m_waiting.push_back({ ticket, visitor });
    return Joining::Joined;
}

bool WaitingLine::HasRoom() const
{
    return pages() < m_bounds.pages;
}

bool WaitingLine::Leave(const QString& ticket)
{
    // Removal from the waiting queue does not affect the result: only a held place is something
    // the caller can pass on.
    std::erase_if(m_waiting, [&ticket](const WaitingPage& page) { return page.ticket == ticket; });
    return std::erase_if(m_held, [&ticket](const HeldPlace& page) { return page.ticket == ticket; }) > 0;
}

std::optional<int> WaitingLine::Position(const QString& ticket) const
{
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(), [&ticket](const WaitingPage& page) { return page.ticket == ticket; });
    if (found == m_waiting.end())
        return std::nullopt;
    return static_cast<int>(found - m_waiting.begin()) + 1;
}

std::vector<QString> WaitingLine::Waiting() const
{
    std::vector<QString> tickets;
    tickets.reserve(m_waiting.size());
    for (const WaitingPage& page : m_waiting)
        tickets.push_back(page.ticket);
    return tickets;
}

std::optional<QString> WaitingLine::Serve(Clock::time_point now)
{
    if (m_waiting.empty())
        return std::nullopt;
    WaitingPage head = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Every hold has the same length, so as long as `now` does not go backwards the deadlines stay
    // sorted, which Expire and NextExpiry rely on when they look only at the front.
    m_held.push_back({ head.ticket, head.visitor, now + m_bounds.hold });
    return head.ticket;
}

bool WaitingLine::Claim(const QString& ticket)
{
    return std::erase_if(m_held, [&ticket](const HeldPlace& page) { return page.ticket == ticket; }) > 0;
}

std::vector<QString> WaitingLine::Expire(Clock::time_point now)
{
    std::vector<QString> expired;
    // A hold ending exactly at `now` has passed, so a call made at the moment NextExpiry gave does
    // find it.
    while (!m_held.empty() && m_held.front().until <= now) {
        expired.push_back(m_held.front().ticket);
        m_held.pop_front();
    }
    return expired;
}

std::optional<WaitingLine::Clock::time_point> WaitingLine::NextExpiry() const
{
    if (m_held.empty())
        return std::nullopt;
    return m_held.front().until;
}

int WaitingLine::pagesOf(const QHostAddress& visitor) const
{
    return static_cast<int>(std::count_if(m_waiting.begin(), m_waiting.end(), [&visitor](const WaitingPage& page) { return page.visitor == visitor; })
        + std::count_if(m_held.begin(), m_held.end(), [&visitor](const HeldPlace& page) { return page.visitor == visitor; }));
}

int WaitingLine::pages() const
{
    return static_cast<int>(m_waiting.size() + m_held.size());
}

}
