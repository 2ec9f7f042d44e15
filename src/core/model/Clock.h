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
    // Runs `callback` once after `delay`. The returned id can cancel it.
    virtual TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) = 0;
    // Runs `callback` every `interval` until cancelled.
    virtual TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) = 0;
    // Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;
};
