#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

// The only source of time for the engine: the current instant and every delay or
// repeating timer go through a Clock, so tests can run whole days in virtual time.
class Clock {
public:
    using TimerId = quint64;
    using Callback = std::function<void()>;

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds on a steady clock that no change of the wall clock moves (it may
    // stand still while the machine sleeps); only differences between readings mean
    // anything.
    virtual qint64 monotonicMs() const = 0;
    // Runs `callback` once after `delay`. The returned id can cancel it.
    virtual TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) = 0;
    // Runs `callback` once when the wall clock reaches `instant` (at the next turn of the
    // event loop when it already has). The wall clock rules, not elapsed time: after a
    // suspend, or when the time is set forward past `instant`, it fires as soon as it can.
    virtual TimerId scheduleAt(const QDateTime& instant, Callback callback) = 0;
    // Runs `callback` every `interval` until cancelled.
    virtual TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) = 0;
    // Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;
    // Holds the calling thread for `duration` with no timer running meanwhile, as a wait
    // for another program's lock on the store does. Timers that fall due run afterwards.
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};
