/*
 * Implements the busy handler that LockWait installs on a connection. Each SQLite call asks
 * tryAgain, which reads the clock and decides whether to sleep and retry or to give up. Through
 * giveUp it records the time of every give-up, and that time shapes the next statement's wait.
 */
#include "store/LockWait.h"

#include "model/Clock.h"
#include "store/SqliteConnection.h"

#include <algorithm>
#include <array>

namespace {

// Short sleeps first, as SQLite's own timeout does: most locks are let go within
// milliseconds.
constexpr std::array<int, 12> kSleepsMs{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

} // namespace

LockWait::LockWait(Clock& clock, std::chrono::milliseconds timeout) : m_clock(clock), m_timeout(timeout) {}

void LockWait::attach(SqliteConnection& connection)
{
    connection.setBusyHandler(&LockWait::onBusy, this);
}

void LockWait::allowOneMoreWait()
{
    // The record of a recent give-up is cleared only when no full wait gave up within the last
    // timeout, so at most one more full wait follows a full timeout.
    if (m_fullWaitGaveUpAt && m_clock.monotonicMs() - *m_fullWaitGaveUpAt < m_timeout.count())
        return;
    m_gaveUpAt.reset();
}

int LockWait::onBusy(void* self, int attempt)
{
    return static_cast<LockWait*>(self)->tryAgain(attempt) ? 1 : 0;
}

bool LockWait::giveUp(qint64 now)
{
    m_gaveUpAt = now;
    if (m_gaveUpHandler)
        m_gaveUpHandler();
    return false;
}

bool LockWait::tryAgain(int attempt)
{
    if (m_tryingOnly)
        return false;
    const qint64 now = m_clock.monotonicMs();
    if (m_atOnce)
        return giveUp(now);
    if (attempt == 0) {
        // Attempt 0 opens a statement's wait. If any statement gave up within the last timeout,
        // this one fails at once instead of waiting again.
        if (m_gaveUpAt && now - *m_gaveUpAt < m_timeout.count())
            return giveUp(now);
        m_waitStarted = now;
    }
    const qint64 left = m_timeout.count() - (now - m_waitStarted);
    if (left <= 0) {
        m_fullWaitGaveUpAt = now;
        return giveUp(now);
    }
    // For example, attempt 3 sleeps 10 ms, and every attempt past 11 sleeps 100 ms, but no sleep
    // is longer than what is left of the timeout.
    const qint64 sleep = kSleepsMs[std::min<std::size_t>(std::size_t(attempt), kSleepsMs.size() - 1)];
    m_clock.sleep(std::chrono::milliseconds(std::min(sleep, left)));
    return true;
}
