/*
 * Measures a disk's free room and forecasts from successive looks whether writing must stop. The
 * forecast remembers the last look and the steepest fall, which never eases.
 */
#include "contained/recording/RoomForecast.h"

#include <QFile>

#include <algorithm>
#include <sys/statvfs.h>

namespace contained {

namespace {
constexpr qint64 RoomReserve = 256LL * 1024 * 1024;
}

Room RoomOn(const QString& folder)
{
    struct statvfs disk {};
    if (statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return {};
    const auto blockBytes = static_cast<qint64>(disk.f_frsize);
    // The quarter applies to disks under 1 GiB.
    return { static_cast<qint64>(disk.f_bavail) * blockBytes, std::min(RoomReserve, static_cast<qint64>(disk.f_blocks) * blockBytes / 4) };
}

bool RoomForecast::MustStop(qint64 atMs, qint64 free)
{
    if (m_lastAtMs >= 0 && atMs > m_lastAtMs)
        m_fastestBytesPerMs = std::max(m_fastestBytesPerMs, static_cast<double>(m_lastFree - free) / static_cast<double>(atMs - m_lastAtMs));
    m_lastAtMs = atMs;
    m_lastFree = free;
    // With 256 MiB in reserve and 750 ms ahead, a fall of 10 MiB in 250 ms foresees 30 MiB more:
    // it stops below 286 MiB. The first look has no pace yet.
    return static_cast<double>(free) - m_fastestBytesPerMs * m_aheadMs < static_cast<double>(m_reserve);
}

}
