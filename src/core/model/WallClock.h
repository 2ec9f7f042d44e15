/*
 * Declares the production Clock: every timer it starts is a child of m_timerParent, so those still
 * live go with the clock, and m_timers maps each live id to its timer for cancel().
 */
#pragma once

#include "core/model/Clock.h"

#include <QObject>

#include <unordered_map>

class QTimer;

// Production clock: the system time and QTimer on the main thread's event loop.
class WallClock final : public Clock {
public:
    WallClock();
    ~WallClock() override;

    QDateTime now() const override;
    TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) override;
    TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) override;
    void cancel(TimerId id) override;

private:
    TimerId start(std::chrono::milliseconds interval, bool repeating, Callback callback);

    QObject m_timerParent;
    std::unordered_map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
};
