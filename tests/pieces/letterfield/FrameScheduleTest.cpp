// letterfield's frame schedule: frames on their own grid, however late the timer wakes.

#include "letterfield/FrameTimer.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace letterfield;

namespace {
// One millisecond in the schedule's clock, which therefore counts nanoseconds.
constexpr qint64 Millisecond = 1'000'000;
}

// Lateness must not add up: after 1000 late frames the due time has moved by exactly 1000
// intervals.
TEST(FrameSchedule, LateWakeUpsKeepTheMeanIntervalOfEachPhase)
{
    QRandomGenerator random(4242);
    for (const int interval : { 28, 20, 1000 }) {
        FrameSchedule schedule;
        schedule.SetInterval(interval);
        // The start lies off the whole milliseconds, so the rounding of the waiting time is
        // exercised.
        qint64 now = 5 * Millisecond + 123'456;
        schedule.Start(now);
        const qint64 firstDue = schedule.NextDue();
        const int frames = 1000;
        for (int frame = 0; frame < frames; ++frame) {
            // The timer sleeps whole milliseconds and wakes up late by up to most of an interval.
            now += qint64(schedule.MillisecondsUntilDue(now)) * Millisecond;
            ASSERT_GE(now, schedule.NextDue()) << interval << " ms, frame " << frame;
            // At 20 ms the delay stays below 18 ms and rounding up adds less than 1 ms, so the
            // next due time is not reached and Advance reports a single frame.
            now += random.bounded(qint64(interval) * Millisecond * 9 / 10);
            ASSERT_EQ(schedule.Advance(now), 1) << interval << " ms, frame " << frame;
        }
        EXPECT_EQ(schedule.NextDue() - firstDue, qint64(frames) * interval * Millisecond)
            << "the frames of " << interval << " ms are due on their own grid";
        EXPECT_LT(now - (firstDue + qint64(frames - 1) * interval * Millisecond), qint64(interval) * Millisecond)
            << "the last frame ran within an interval of its due time";
    }
}

// With 28 ms the frames are due at 28, 56, 84 and 112. Waking at 98 passes three of them, and 112
// comes next. Changing to 20 ms counts from 84, which gives 104. An interval of 0 is raised to 1.
TEST(FrameSchedule, CountsWholeIntervalsAndWaitsWhenNotDue)
{
    FrameSchedule schedule;
    schedule.SetInterval(28);
    schedule.Start(0);
    EXPECT_EQ(schedule.MillisecondsUntilDue(0), 28);
    EXPECT_EQ(schedule.MillisecondsUntilDue(Millisecond / 3), 28) << "rounded up, never early";
    EXPECT_EQ(schedule.Advance(27 * Millisecond), 0) << "an early wake-up runs no frame";
    EXPECT_EQ(schedule.NextDue(), 28 * Millisecond);
    EXPECT_EQ(schedule.Advance(98 * Millisecond), 3) << "three intervals passed";
    EXPECT_EQ(schedule.NextDue(), 112 * Millisecond) << "the grid is kept past a lag";
    EXPECT_EQ(schedule.MillisecondsUntilDue(200 * Millisecond), 0);

    schedule.SetInterval(20);
    EXPECT_EQ(schedule.NextDue(), 104 * Millisecond) << "a new interval counts from the last due frame";
    schedule.SetInterval(0);
    EXPECT_EQ(schedule.Interval(), 1);
}
