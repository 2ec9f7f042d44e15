/*
 * Runs Clock timers on real time. Relative timers are QTimers parented to m_timerParent and kept
 * in m_timers; timers for a wall-clock instant use, on Linux, a CLOCK_REALTIME timerfd watched by
 * a QSocketNotifier in m_wallTimers, and otherwise a one-shot delay measured from now. Both kinds
 * draw ids from m_nextId, and cancel looks in m_wallTimers first, then in m_timers.
 */
#include "model/WallClock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

WallClock::WallClock()
{
    m_steady.start();
}

WallClock::~WallClock()
{
    // Each wall timer owns a file descriptor that only cancel closes; cancel erases the entry, so
    // the loop ends.
    while (!m_wallTimers.empty())
        cancel(m_wallTimers.begin()->first);
}

void WallClock::sleep(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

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

Clock::TimerId WallClock::scheduleAt(const QDateTime& instant, Callback callback)
{
#ifdef Q_OS_LINUX
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        // An all-zero value would disarm the timer; an instant already past fires at once.
        const qint64 ms = std::max<qint64>(1, instant.toMSecsSinceEpoch());
        itimerspec spec{};
        // Split into seconds and nanoseconds: 5250 ms gives 5 s and 250000000 ns.
        spec.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        spec.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
        if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr) == 0) {
            const TimerId id = m_nextId++;
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &m_timerParent);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [this, id, callback = std::move(callback)] {
                                 // Cancelled first, which closes the descriptor and forgets the
                                 // id, so the callback may schedule again; the notifier is only
                                 // deleted later, which keeps this lambda and its callback alive
                                 // while it runs.
                                 cancel(id);
                                 callback();
                             });
            m_wallTimers.emplace(id, notifier);
            return id;
        }
        close(fd);
    }
#endif
    // Also reached when the timerfd cannot be made or set; an instant already past gives a zero
    // delay, and a later wall-clock change does not move this timer.
    return scheduleOnce(std::chrono::milliseconds(std::max<qint64>(0, now().msecsTo(instant))),
                        std::move(callback));
}

void WallClock::cancel(TimerId id)
{
    if (const auto wall = m_wallTimers.find(id); wall != m_wallTimers.end()) {
        QSocketNotifier* notifier = wall->second;
        m_wallTimers.erase(wall);
        notifier->setEnabled(false);
#ifdef Q_OS_LINUX
        close(static_cast<int>(notifier->socket()));
#endif
        notifier->deleteLater();
        return;
    }
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    m_timers.erase(found);
}

Clock::TimerId WallClock::start(std::chrono::milliseconds interval, bool repeating, Callback callback)
{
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
