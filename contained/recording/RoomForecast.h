#pragma once

#include <QtGlobal>

namespace contained {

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
