#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace letterfield {

// When frames are due, on a clock in nanoseconds: every interval from the previous due time, not
// from the moment a frame actually ran, so that late wake-ups do not stretch the mean interval.
class FrameSchedule {
public:
    // The first frame is due one interval after now.
    void Start(qint64 now);
    void SetInterval(int milliseconds);
    int Interval() const { return m_interval; }
    qint64 NextDue() const { return m_previousDue + qint64(m_interval) * 1'000'000; }
    // The whole milliseconds to sleep from now until the next frame is due, rounded up.
    int MillisecondsUntilDue(qint64 now) const;
    // The number of whole intervals passed at now since the previous frame was due, 0 when the
    // next one is not due yet; a due frame moves the previous due time on by that many intervals.
    int Advance(qint64 now);

private:
    int m_interval = 1;
    qint64 m_previousDue = 0;
};

// The frame clock: raises OnTimer for each due frame with the number of whole intervals that
// passed (LagCount). It sleeps between events (a precise timer, no polling) and runs only once
// started and while the application is active.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    explicit FrameTimer(QObject* parent = nullptr);

    int Interval() const { return m_schedule.Interval(); }
    void SetInterval(int milliseconds);
    // Starts the frames, the first one interval from now; later calls change nothing.
    void Start();

    int Tag = 0;
    std::function<void(int LagCount)> OnTimer;

private:
    void schedule();
    void fire();

    bool m_started = false;
    FrameSchedule m_schedule;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

}
