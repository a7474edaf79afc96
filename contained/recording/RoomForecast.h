#pragma once

#include <QString>
#include <QtGlobal>

namespace contained {

// The room left on a disk, and what a recording leaves free there.
struct Room {
    // Unknown (-1) when the disk cannot be asked.
    qint64 free { -1 };
    qint64 reserve { 0 };
};

// The room on the disk that holds `folder`: a few seconds of pictures that do not compress are
// kept free, or a quarter of a small disk.
Room RoomOn(const QString& folder);

// Whether a recording must stop now for the disk to keep its reserve: from the free room seen at
// each look, the fastest the disk has filled between two looks, and how long the encoder may still
// write at that pace before the file is whole (until the next look, then while it finishes and
// writes the index). A check of the free room alone comes too late on a small disk, where one
// interval of a fast piece fills what is left.
class RoomForecast {
public:
    RoomForecast(qint64 reserve, int aheadMs)
        : m_reserve(reserve)
        , m_aheadMs(aheadMs)
    {
    }

    // Takes the free room `free` seen at `atMs` (a steady clock); true once the recording must stop.
    bool MustStop(qint64 atMs, qint64 free);

private:
    qint64 m_reserve { 0 };
    int m_aheadMs { 0 };
    qint64 m_lastAtMs { -1 };
    qint64 m_lastFree { 0 };
    double m_fastestBytesPerMs { 0 };
};

}
