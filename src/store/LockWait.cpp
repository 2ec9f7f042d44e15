#include "store/LockWait.h"

#include "store/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace {

// Short sleeps first, as SQLite's own timeout does: most locks are let go within
// milliseconds.
constexpr std::array<int, 12> kSleepsMs{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

} // namespace

LockWait::LockWait(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

void LockWait::attach(SqliteConnection& connection)
{
    connection.setBusyHandler(&LockWait::onBusy, this);
}

void LockWait::allowOneMoreWait()
{
    if (m_fullWaitGaveUpAt && std::chrono::steady_clock::now() - *m_fullWaitGaveUpAt < m_timeout)
        return;
    m_gaveUpAt.reset();
}

int LockWait::onBusy(void* self, int attempt)
{
    return static_cast<LockWait*>(self)->tryAgain(attempt) ? 1 : 0;
}

bool LockWait::tryAgain(int attempt)
{
    const Instant now = std::chrono::steady_clock::now();
    if (m_atOnce) {
        m_gaveUpAt = now;
        return false;
    }
    if (attempt == 0) {
        if (m_gaveUpAt && now - *m_gaveUpAt < m_timeout) {
            m_gaveUpAt = now;
            return false;
        }
        m_waitStarted = now;
    }
    const auto left = m_timeout - (now - m_waitStarted);
    if (left <= Instant::duration::zero()) {
        m_gaveUpAt = now;
        m_fullWaitGaveUpAt = now;
        return false;
    }
    const std::chrono::milliseconds sleep(
        kSleepsMs[std::min<std::size_t>(std::size_t(attempt), kSleepsMs.size() - 1)]);
    sqlite3_sleep(int(std::min(sleep, std::chrono::ceil<std::chrono::milliseconds>(left)).count()));
    return true;
}
