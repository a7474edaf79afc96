#include "contained/recording/RoomForecast.h"

#include <algorithm>

namespace contained {

bool RoomForecast::MustStop(qint64 atMs, qint64 free)
{
    if (m_lastAtMs >= 0 && atMs > m_lastAtMs)
        m_fastestBytesPerMs = std::max(m_fastestBytesPerMs, static_cast<double>(m_lastFree - free) / static_cast<double>(atMs - m_lastAtMs));
    m_lastAtMs = atMs;
    m_lastFree = free;
    return static_cast<double>(free) - m_fastestBytesPerMs * m_aheadMs < static_cast<double>(m_reserve);
}

}
