/*
 * Checks when a recording must stop so that the disk keeps its reserve. Each row gives a
 * RoomForecast the free room seen at successive times, and the forecast draws from them the pace
 * at which the disk fills. It must say stop at the expected look and at none before it.
 */
#include "contained/recording/RoomForecast.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr qint64 MB = 1024 * 1024;

struct ForecastCase {
    const char* what;
    qint64 reserve;
    int aheadMs;
    // The free room seen at each look: when, how much.
    std::vector<std::pair<qint64, qint64>> looks;
    // The look at which the recording must stop; -1 for none.
    int stopsAt;
};

// At the first look there is no pace yet, so only the reserve counts. After that, 20 MB falling to
// 16 MB in 250 ms means 12 MB more in 750 ms: with the reserve 17 MB are needed, and 16 is too
// few. The steady row needs 3 + 5 = 8 MB, so it goes on at 8 and stops at 7.
const ForecastCase Cases[] = {
    { "a disk that fills slowly goes on", 5 * MB, 750, { { 0, 100 * MB }, { 250, 99 * MB }, { 500, 98 * MB } }, -1 },
    { "below the reserve at the first look", 5 * MB, 750, { { 0, 4 * MB } }, 0 },
    { "a fast writer stops while the reserve and its last writes still fit",
        5 * MB, 750, { { 0, 20 * MB }, { 250, 16 * MB } }, 1 },
    { "the fastest pace counts after it slows down", 5 * MB, 750,
        { { 0, 40 * MB }, { 250, 36 * MB }, { 500, 35 * MB }, { 750, 34 * MB }, { 1000, 15 * MB } }, 4 },
    { "a steady pace stops as soon as what it writes meanwhile would reach the reserve", 5 * MB, 750,
        { { 0, 13 * MB }, { 250, 12 * MB }, { 500, 11 * MB }, { 750, 10 * MB }, { 1000, 9 * MB }, { 1250, 8 * MB },
            { 1500, 7 * MB } }, 6 },
    { "room freed by someone else is no pace", 5 * MB, 750, { { 0, 20 * MB }, { 250, 30 * MB }, { 500, 29 * MB } }, -1 },
};

}

TEST(RoomForecast, StopsWhileTheDiskStillHoldsItsReserveAndWhatTheEncoderWritesLast)
{
    for (const ForecastCase& test : Cases) {
        contained::RoomForecast forecast(test.reserve, test.aheadMs);
        int stoppedAt = -1;
        // Ends at the first stop, so looks after it are not fed.
        for (std::size_t look = 0; look < test.looks.size() && stoppedAt < 0; ++look) {
            if (forecast.MustStop(test.looks[look].first, test.looks[look].second))
                stoppedAt = static_cast<int>(look);
        }
        EXPECT_EQ(stoppedAt, test.stopsAt) << test.what;
    }
}
