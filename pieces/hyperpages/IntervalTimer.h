#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace hyperpages {

// Our stand-in for the strip's high-priority timer component: `OnTimer` runs on the
// user-interface thread, one at a time like every other handler, about one `Interval` after the
// previous one. A changed interval takes effect from the next tick. The priority is kept only
// for the record: a Qt precise timer on the user-interface thread needs no timing thread.
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    enum class ThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

    explicit IntervalTimer(QObject* parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::uint16_t Interval() const { return m_interval; }
    void setInterval(std::uint16_t milliseconds);

    ThreadPriority Priority = ThreadPriority::Normal;
    std::function<void()> OnTimer;

private:
    void tick();

    QTimer m_timer;
    bool m_enabled = false;
    std::uint16_t m_interval = 1000;
};

}
