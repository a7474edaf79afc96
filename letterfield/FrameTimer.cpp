/*
 * Makes a frame clock out of a single-shot timer: schedule arms it for what is left of the
 * interval, and fire reports the whole intervals passed, then arms it again. Both measure from
 * m_sincePrevious.
 */
#include "letterfield/FrameTimer.h"

#include <QGuiApplication>

#include <algorithm>

namespace letterfield {

FrameTimer::FrameTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameTimer::fire);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &FrameTimer::schedule);
    m_sincePrevious.start();
    // Started from the event loop, once the window that owns it is made.
    QMetaObject::invokeMethod(this, &FrameTimer::schedule, Qt::QueuedConnection);
}

void FrameTimer::SetInterval(int milliseconds)
{
    m_interval = std::max(1, milliseconds);
    if (m_timer.isActive())
        schedule();
}

void FrameTimer::schedule()
{
    if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
        m_timer.stop();
        return;
    }
    // After a long inactive spell this is negative, so the timer is due at once.
    const qint64 remaining = m_interval - m_sincePrevious.elapsed();
    m_timer.start(static_cast<int>(std::max<qint64>(0, remaining)));
}

void FrameTimer::fire()
{
    const qint64 elapsed = m_sincePrevious.elapsed();
    if (elapsed < m_interval) {
        schedule();
        return;
    }
    m_sincePrevious.restart();
    // With an interval of 20 and 50 ms elapsed the count is 2; the odd 10 ms are dropped.
    const int lagCount = static_cast<int>(elapsed / m_interval);
    if (OnTimer)
        OnTimer(lagCount);
    schedule();
}

}
