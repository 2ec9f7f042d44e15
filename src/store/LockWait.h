#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class SqliteConnection;

// How the store's connections wait for a lock that another program holds (a backup tool,
// the sqlite3 shell). A statement that meets the lock waits for it up to the timeout.
// When it has to give up, the lock is taken to be held for a while: a statement that
// meets it again within a timeout of that gives up at once, so a run of steps (the
// several writes of a start) costs one timeout in all, not one each. After a timeout
// without meeting the lock, the next statement that meets it waits in full again.
//
// Time is the store's clock: its steady reading measures the wait and its sleep passes
// it, so a wait in virtual time costs no real time.
class LockWait final {
public:
    LockWait(Clock& clock, std::chrono::milliseconds timeout);

    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // The connection waits this way from now on; this object must outlive its statements.
    void attach(SqliteConnection& connection);

    // While set, a statement that meets the lock gives up at once: a retry of writes kept
    // for later must never hold up the program.
    void setGivingUpAtOnce(bool atOnce) { m_atOnce = atOnce; }
    // While set, a statement that meets the lock gives up at once without a word of it: an
    // attempt that is simply made again later, and says nothing of how long the lock stays.
    void setTryingOnly(bool tryingOnly) { m_tryingOnly = tryingOnly; }
    // The next statement that meets the lock waits in full again, unless one has just
    // waited in full and given up (the last try before the program ends: one wait at most).
    void allowOneMoreWait();
    // Called each time a statement gives up on the lock, reads and preparations included.
    void setGaveUpHandler(std::function<void()> handler) { m_gaveUpHandler = std::move(handler); }

private:
    // SQLite's busy handler: true to try the lock again (after a short sleep).
    static int onBusy(void* self, int attempt);
    bool tryAgain(int attempt);
    bool giveUp(qint64 now);

    Clock& m_clock;
    std::chrono::milliseconds m_timeout;
    qint64 m_waitStarted = 0;
    std::optional<qint64> m_gaveUpAt;
    std::optional<qint64> m_fullWaitGaveUpAt;
    bool m_atOnce = false;
    bool m_tryingOnly = false;
    std::function<void()> m_gaveUpHandler;
};
