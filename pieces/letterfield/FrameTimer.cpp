/*
 * Builds a steady frame clock from a one-shot timer. FrameSchedule does the arithmetic on times
 * handed to it; FrameTimer supplies those times, sleeps until the next due one, raises the event
 * and arms the timer again.
 */
#include "letterfield/FrameTimer.h"

#include <QGuiApplication>

#include <algorithm>
#include <limits>

namespace letterfield {

namespace {
constexpr qint64 NanosecondsPerMillisecond = 1'000'000;
}

void FrameSchedule::Start(qint64 now)
{
    m_previousDue = now;
}

void FrameSchedule::SetInterval(int milliseconds)
{
    // At least 1, because Advance divides by the interval.
    m_interval = std::max(1, milliseconds);
}

int FrameSchedule::MillisecondsUntilDue(qint64 now) const
{
    const qint64 remaining = NextDue() - now;
    if (remaining <= 0)
        return 0;
    return int((remaining + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond);
}

int FrameSchedule::Advance(qint64 now)
{
    const qint64 interval = qint64(m_interval) * NanosecondsPerMillisecond;
    const qint64 passed = (now - m_previousDue) / interval;
    if (passed < 1)
        return 0;
    // Moving on by whole intervals keeps the remainder: at 28 ms, a wake-up 60 ms after the
    // previous due time counts 2, moves it on by 56 ms and leaves 24 ms to wait.
    m_previousDue += passed * interval;
    return int(std::min<qint64>(passed, std::numeric_limits<int>::max()));
}

FrameTimer::FrameTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTimer::fire);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FrameTimer::schedule);
    m_clock.start();
}

void FrameTimer::SetInterval(int milliseconds)
{
    m_schedule.SetInterval(milliseconds);
    // Inside OnTimer the one-shot timer is no longer active, so a new interval is picked up by the
    // schedule() call that ends fire().
    if (m_timer.isActive())
        schedule();
}

void FrameTimer::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_schedule.Start(m_clock.nsecsElapsed());
    schedule();
}

void FrameTimer::schedule()
{
    if (!m_started || QGuiApplication::applicationState() != Qt::ApplicationActive) {
        m_timer.stop();
        return;
    }
    m_timer.start(m_schedule.MillisecondsUntilDue(m_clock.nsecsElapsed()));
}

void FrameTimer::fire()
{
    const int lagCount = m_schedule.Advance(m_clock.nsecsElapsed());
    if (lagCount > 0 && OnTimer)
        OnTimer(lagCount);
    schedule();
}

}
