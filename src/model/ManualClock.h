#pragma once

#include "model/Clock.h"

#include <map>

// Virtual time for tests and benchmarks: nothing happens until the test advances the
// clock, and then every timer that falls due runs in order, at its own instant.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start);

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_elapsedMs; }
    TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) override;
    TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) override;
    TimerId scheduleAt(const QDateTime& instant, Callback callback) override;
    void cancel(TimerId id) override;
    // Virtual time moves on by `duration` at once; timers that fall due meanwhile run at
    // the next advance, at that moment.
    void sleep(std::chrono::milliseconds duration) override;

    // Moves time forward by `duration`, firing every timer due on the way.
    void advance(std::chrono::milliseconds duration);
    // Moves time forward to `instant`, firing every timer due on the way.
    void advanceTo(const QDateTime& instant);
    // The wall clock jumps (the machine slept, or the user changed the time): no timer
    // fires for the skipped span; pending timers keep their remaining delay, while a
    // timer set for a wall-clock instant the jump passed fires on the next advance.
    void jump(std::chrono::milliseconds duration);

    int pendingTimers() const { return static_cast<int>(m_timers.size()); }
    // Told of every sleep, after virtual time moved on (a test lets another program's lock
    // go while the store waits for it).
    void setSleepObserver(std::function<void(std::chrono::milliseconds)> observer);

private:
    struct Entry {
        qint64 dueMs; // virtual monotonic time, or wall-clock epoch milliseconds when `wall`
        std::chrono::milliseconds interval;
        bool repeating;
        Callback callback;
        bool wall = false;
    };

    // When `entry` falls due in virtual monotonic time, as the wall clock stands now.
    qint64 dueElapsed(const Entry& entry) const;

    QDateTime m_start;
    qint64 m_elapsedMs = 0;    // virtual monotonic time since m_start
    qint64 m_wallOffsetMs = 0; // extra wall-clock time added by jumps
    std::map<TimerId, Entry> m_timers;
    std::function<void(std::chrono::milliseconds)> m_sleepObserver;
    TimerId m_nextId = 1;
};
