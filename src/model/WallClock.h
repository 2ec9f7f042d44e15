#pragma once

#include "model/Clock.h"

#include <QElapsedTimer>
#include <QObject>

#include <unordered_map>

class QSocketNotifier;
class QTimer;

// Production clock: the system time and QTimer on the main thread's event loop. A timer
// for a wall-clock instant is a kernel timer on the real-time clock where there is one,
// so it keeps to the wall clock across a suspend or a change of the time.
class WallClock final : public Clock {
public:
    WallClock();
    ~WallClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_steady.elapsed(); }
    TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) override;
    TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) override;
    TimerId scheduleAt(const QDateTime& instant, Callback callback) override;
    void cancel(TimerId id) override;
    void sleep(std::chrono::milliseconds duration) override;

private:
    TimerId start(std::chrono::milliseconds interval, bool repeating, Callback callback);

    QObject m_timerParent;
    QElapsedTimer m_steady;
    std::unordered_map<TimerId, QTimer*> m_timers;
    std::unordered_map<TimerId, QSocketNotifier*> m_wallTimers;
    TimerId m_nextId = 1;
};
