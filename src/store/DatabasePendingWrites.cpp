// Writes kept while another program holds the store, and written in order once it is free.
#include "store/Database.h"

#include "model/Probe.h"

#include <utility>

namespace {

bool isHeldElsewhere(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

void Database::setPendingWrittenHandler(std::function<void()> handler)
{
    m_pendingWrittenHandler = std::move(handler);
}

void Database::setUnwrittenAtQuitHandler(std::function<void(int)> handler)
{
    m_unwrittenAtQuitHandler = std::move(handler);
}

Database::WriteOutcome Database::submit(const char* operation, std::function<int()> run,
                                        std::function<void()> dropped)
{
    // Behind writes already kept, a write waits its turn: written first, it could land
    // before the session row it belongs to, or be overwritten by an older setting. The
    // retries write it after them.
    const bool behindKept = !m_pending.empty();
    m_pending.push_back({operation, std::move(run), std::move(dropped)});
    if (behindKept)
        return WriteOutcome::kept;
    if (writePending())
        return m_lastOutcome;
    if (m_retryTimer == 0)
        m_retryTimer = m_clock.scheduleOnce(kRetryInterval, [this] { retryPending(); });
    return WriteOutcome::kept;
}

bool Database::writePending()
{
    while (!m_pending.empty()) {
        PendingWrite& write = m_pending.front();
        const int result = write.run();
        // A lock already reported is not traced again at every retry.
        const bool knownHold =
            isHeldElsewhere(result) && m_writeFailing && m_writeFailure == WriteFailure::heldElsewhere;
        if (!knownHold)
            noteWrite(write.operation, result);
        if (isHeldElsewhere(result))
            return false;
        const bool written = result == SQLITE_DONE || result == SQLITE_OK;
        if (!written && write.dropped)
            write.dropped();
        m_lastOutcome = written ? WriteOutcome::written : WriteOutcome::lost;
        m_pending.pop_front();
    }
    return true;
}

void Database::retryPending()
{
    m_retryTimer = 0;
    // Never a wait here: the lock may be held for hours, and the program goes on meanwhile.
    m_lockWait.setGivingUpAtOnce(true);
    const bool done = writePending();
    m_lockWait.setGivingUpAtOnce(false);
    if (!done) {
        m_retryTimer = m_clock.scheduleOnce(kRetryInterval, [this] { retryPending(); });
        return;
    }
    if (m_probe)
        m_probe->log([] { return QStringLiteral("store: kept writes written"); });
    if (m_pendingWrittenHandler)
        m_pendingWrittenHandler();
}

bool Database::finishPendingWrites()
{
    if (m_pending.empty())
        return true;
    m_clock.cancel(std::exchange(m_retryTimer, 0));
    m_lockWait.allowOneMoreWait();
    if (writePending()) {
        if (m_pendingWrittenHandler)
            m_pendingWrittenHandler();
        return true;
    }
    const int unwritten = pendingWriteCount();
    if (m_probe)
        m_probe->log(
            [&] { return QStringLiteral("store: %1 kept writes unwritten at quit").arg(unwritten); });
    for (PendingWrite& write : m_pending) {
        if (write.dropped)
            write.dropped();
    }
    m_pending.clear();
    if (m_unwrittenAtQuitHandler)
        m_unwrittenAtQuitHandler(unwritten);
    return false;
}

std::optional<qint64> Database::storedSessionId(qint64 sessionId) const
{
    if (sessionId > 0)
        return sessionId;
    const auto stored = m_storedSessionIds.constFind(sessionId);
    if (stored == m_storedSessionIds.constEnd())
        return std::nullopt;
    return *stored;
}

void Database::countPendingCheckIn(const QString& date, int change)
{
    const int count = m_pendingCheckIns.value(date) + change;
    if (count > 0)
        m_pendingCheckIns.insert(date, count);
    else
        m_pendingCheckIns.remove(date);
}
