/*
 * Checks how long to wait before restarting a piece: not at all after one that ran, and 500 ms
 * doubling up to 60000 ms while failures follow one another. Each table row feeds its ends in
 * order to a fresh RestartPause, which carries the count from one end to the next.
 * StartsBackingOff is asked right after each After, so its answer belongs to the end just given.
 */
#include "contained/loop/RestartPause.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PauseCase {
    const char* what;
    // Each end: whether the piece failed as it started.
    std::vector<bool> failedAtOnce;
    std::vector<int> pausesMs;
    // The ends from which the waits grow, each told once.
    std::vector<std::size_t> toldAt;
};

const PauseCase Cases[] = {
    { "pieces that run come back at once", { false, false, false }, { 0, 0, 0 }, {} },
    { "a failure in a row doubles the wait", { true, true, true, true }, { 500, 1000, 2000, 4000 }, { 1 } },
    { "a piece that ran starts the count again", { true, true, false, true, true }, { 500, 1000, 0, 500, 1000 }, { 1, 4 } },
    { "the wait stops growing at a minute",
        { true, true, true, true, true, true, true, true, true, true },
        { 500, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000 }, { 1 } },
};

}

TEST(RestartPause, WaitsLongerAfterEachFailureInARowUpToAMinute)
{
    for (const PauseCase& test : Cases) {
        contained::RestartPause pause;
        std::vector<std::size_t> toldAt;
        for (std::size_t end = 0; end < test.failedAtOnce.size(); ++end) {
            EXPECT_EQ(pause.After(test.failedAtOnce[end]), test.pausesMs[end]) << test.what << ", end " << end;
            // True at the second failure in a row, not the first or the third: failures at ends 0,
            // 1, 3 and 4 with a run at 2 give 1 and 4.
            if (pause.StartsBackingOff())
                toldAt.push_back(end);
        }
        EXPECT_EQ(toldAt, test.toldAt) << test.what;
    }
}

TEST(RestartPause, ALongRunOfFailuresNeverOverflows)
{
    contained::RestartPause pause;
    // Doubling 500 without a limit would pass the range of a 32-bit int at the 24th failure.
    for (int end = 0; end < 100000; ++end) {
        const int wait = pause.After(true);
        ASSERT_GT(wait, 0) << end;
        ASSERT_LE(wait, contained::RestartPause::MostMs) << end;
    }
    EXPECT_EQ(pause.After(true), contained::RestartPause::MostMs);
}
