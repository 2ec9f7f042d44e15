/*
 * Runs the Clock on system time and QTimer: both schedule calls go through start(), which files
 * each timer under a fresh id, and cancel() looks the id up to stop and release it.
 */
#include "core/model/WallClock.h"

#include <QTimer>

WallClock::WallClock() = default;

WallClock::~WallClock() = default;

QDateTime WallClock::now() const
{
    return QDateTime::currentDateTime();
}

Clock::TimerId WallClock::scheduleOnce(std::chrono::milliseconds delay, Callback callback)
{
    return start(delay, false, std::move(callback));
}

Clock::TimerId WallClock::scheduleRepeating(std::chrono::milliseconds interval, Callback callback)
{
    return start(interval, true, std::move(callback));
}

void WallClock::cancel(TimerId id)
{
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second->stop();
    // deleteLater, not delete: a one-shot timer cancels itself from inside its own timeout
    // handler.
    found->second->deleteLater();
    m_timers.erase(found);
}

Clock::TimerId WallClock::start(std::chrono::milliseconds interval, bool repeating, Callback callback)
{
    // Ids begin at 1, so 0, which AppState uses for no timer, never names one.
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(&m_timerParent);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeating, callback = std::move(callback)] {
        // A one-shot timer is forgotten before its callback runs, so the callback may
        // schedule or cancel freely.
        if (!repeating)
            cancel(id);
        callback();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}
