/*
 * A test clock whose time moves only when told: now() is the start instant plus elapsed
 * milliseconds plus a wall offset. Timers keep a due moment on the elapsed scale, except
 * scheduleAt timers, which keep a wall instant that is converted each time advance() seeks the
 * earliest. advance() runs due timers one at a time and sets elapsed time to each due moment
 * first. jump() shifts wall time alone, which moves scheduleAt timers but not delay timers.
 */
#include "model/ManualClock.h"

#include <algorithm>
#include <limits>

ManualClock::ManualClock(QDateTime start) : m_start(std::move(start)) {}

QDateTime ManualClock::now() const
{
    return m_start.addMSecs(m_elapsedMs + m_wallOffsetMs);
}

Clock::TimerId ManualClock::scheduleOnce(std::chrono::milliseconds delay, Callback callback)
{
    const TimerId id = m_nextId++;
    m_timers.emplace(
        id, Entry{m_elapsedMs + std::max<qint64>(0, delay.count()), delay, false, std::move(callback)});
    return id;
}

Clock::TimerId ManualClock::scheduleRepeating(std::chrono::milliseconds interval, Callback callback)
{
    const TimerId id = m_nextId++;
    // An interval below 1 ms is raised to 1, so a repeating timer always moves forward and
    // advance() cannot loop forever at one moment.
    const auto step = std::max<qint64>(1, interval.count());
    m_timers.emplace(id,
                     Entry{m_elapsedMs + step, std::chrono::milliseconds(step), true, std::move(callback)});
    return id;
}

Clock::TimerId ManualClock::scheduleAt(const QDateTime& instant, Callback callback)
{
    const TimerId id = m_nextId++;
    m_timers.emplace(id, Entry{instant.toMSecsSinceEpoch(), std::chrono::milliseconds(0), false,
                               std::move(callback), true});
    return id;
}

qint64 ManualClock::dueElapsed(const Entry& entry) const
{
    if (!entry.wall)
        return entry.dueMs;
    const qint64 wallNow = now().toMSecsSinceEpoch();
    // A wall instant already passed counts as due now. For example, after jump() forward an hour,
    // an instant 30 minutes ahead is due at once.
    return m_elapsedMs + std::max<qint64>(0, entry.dueMs - wallNow);
}

void ManualClock::cancel(TimerId id)
{
    m_timers.erase(id);
}

void ManualClock::sleep(std::chrono::milliseconds duration)
{
    // Moves elapsed time without running timers; any it passes run late at the next advance().
    m_elapsedMs += std::max<qint64>(0, duration.count());
    if (m_sleepObserver)
        m_sleepObserver(duration);
}

void ManualClock::setSleepObserver(std::function<void(std::chrono::milliseconds)> observer)
{
    m_sleepObserver = std::move(observer);
}

void ManualClock::advance(std::chrono::milliseconds duration)
{
    const qint64 target = m_elapsedMs + std::max<qint64>(0, duration.count());
    for (;;) {
        // Earliest due timer; ties run in the order they were scheduled.
        auto next = m_timers.end();
        qint64 earliest = std::numeric_limits<qint64>::max();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            const qint64 due = dueElapsed(it->second);
            if (due < earliest) {
                earliest = due;
                next = it;
            }
        }
        if (next == m_timers.end() || earliest > target)
            break;
        // A sleep may have moved time past a timer's due moment: it runs late, as it would.
        m_elapsedMs = std::max(m_elapsedMs, earliest);
        // The callback is copied and the entry rescheduled or erased before it runs, so the
        // callback can cancel or schedule timers safely.
        Callback callback = next->second.callback;
        if (next->second.repeating)
            next->second.dueMs += next->second.interval.count();
        else
            m_timers.erase(next);
        callback();
    }
    // A callback that slept may have carried time past the target: time never runs back.
    m_elapsedMs = std::max(m_elapsedMs, target);
}

void ManualClock::advanceTo(const QDateTime& instant)
{
    // An instant in the past advances by zero, which still runs timers already due.
    advance(std::chrono::milliseconds(std::max<qint64>(0, now().msecsTo(instant))));
}

void ManualClock::jump(std::chrono::milliseconds duration)
{
    m_wallOffsetMs += duration.count();
}
