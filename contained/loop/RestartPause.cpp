#include "contained/loop/RestartPause.h"

#include <algorithm>

namespace contained {

int RestartPause::After(bool failedAtOnce)
{
    if (!failedAtOnce) {
        m_failuresInARow = 0;
        return 0;
    }
    ++m_failuresInARow;
    // Doubled from the first, without overflowing however long the failures go on.
    int wait = FirstMs;
    for (int failure = 1; failure < m_failuresInARow && wait < MostMs; ++failure)
        wait *= 2;
    return std::min(wait, MostMs);
}

}
