#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace letterfield {

// The frame clock: raises OnTimer each time at least Interval milliseconds have passed since the
// previous event, with the number of whole intervals that passed. It sleeps between events (a
// precise timer, no polling) and runs only while the application is active.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    explicit FrameTimer(QObject* parent = nullptr);

    int Interval() const { return m_interval; }
    void SetInterval(int milliseconds);

    int Tag = 0;
    std::function<void(int LagCount)> OnTimer;

private:
    void schedule();
    void fire();

    int m_interval = 1;
    QTimer m_timer;
    QElapsedTimer m_sincePrevious;
};

}
