#include "hyperpages/IntervalTimer.h"

namespace hyperpages {

IntervalTimer::IntervalTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::tick);
}

void IntervalTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void IntervalTimer::setInterval(std::uint16_t milliseconds)
{
    m_interval = milliseconds;
}

void IntervalTimer::tick()
{
    if (!m_enabled)
        return;
    if (OnTimer)
        OnTimer();
    // The handler may have switched the timer off, or off and on again (which restarted it).
    if (m_enabled && !m_timer.isActive())
        m_timer.start(m_interval);
}

}
