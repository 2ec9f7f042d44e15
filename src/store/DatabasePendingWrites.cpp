// Writes kept while another program holds the store, written in order once it is free, and
// the store's state as the writes and reads find it.
#include "store/Database.h"

#include "model/Probe.h"
#include "store/SqliteStatement.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

bool isHeldElsewhere(int result)
{
    const int primary = result & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

} // namespace

void Database::setStoreStateHandler(std::function<void(StoreState, const UnsavedWork&)> handler)
{
    m_storeStateHandler = std::move(handler);
}

void Database::setStoreSettledHandler(std::function<void()> handler)
{
    m_storeSettledHandler = std::move(handler);
}

void Database::setUnwrittenAtQuitHandler(std::function<void(const UnsavedWork&)> handler)
{
    m_unwrittenAtQuitHandler = std::move(handler);
}

void Database::noteWrite(const char* operation, int result, bool changedRows)
{
    if (result == kNothingToDo)
        return;
    if (result == SQLITE_DONE || result == SQLITE_OK) {
        // A write that changed no row never had to write the file: it says nothing of a disk
        // or folder that refused the last ones.
        if (!changedRows && m_state == StoreState::unwritable)
            return;
        setState(StoreState::writable);
        return;
    }
    const bool held = isHeldElsewhere(result);
    // A change the user asked for is refused with nothing kept (the kept writes went in
    // first): the alert says so, and the store's state stays as it was.
    if (held && m_changeAsked) {
        if (m_probe)
            m_probe->log([&] {
                return QStringLiteral("store: %1 refused, held elsewhere").arg(QLatin1String(operation));
            });
        return;
    }
    // A lock already known is not traced again at every retry.
    if (m_probe && !(held && m_state == StoreState::heldElsewhere)) {
        m_probe->log([&] {
            return QStringLiteral("store write failed: %1 (%2 %3)")
                .arg(QLatin1String(operation))
                .arg(result)
                .arg(m_connection.errorMessage());
        });
    }
    if (held) {
        // A write refused by the lock does not tell whether reads are refused too.
        if (m_state != StoreState::heldElsewhere)
            m_unreadable = false;
        setState(StoreState::heldElsewhere);
    } else {
        setState(StoreState::unwritable);
    }
}

void Database::noteLockMet()
{
    // Inside a write, its result says it; a read that gave up means reads are refused. A
    // change the user asked for says its refusal itself.
    if (m_writing || m_changeAsked)
        return;
    m_unreadable = true;
    setState(StoreState::heldElsewhere);
    tellState();
    // Nothing kept may be waiting to find out when the store frees.
    if (m_retryTimer == 0)
        scheduleRetry();
}

void Database::setState(StoreState state)
{
    // Once the store is known held, nothing waits for it again: not a read, not a write,
    // however long it has been since the last try (the last try at quit excepted).
    m_lockWait.setGivingUpAtOnce(state == StoreState::heldElsewhere);
    const StoreState previous = std::exchange(m_state, state);
    if (previous != state)
        m_tracedLogRefusal.clear();
    if (previous != state && state == StoreState::writable)
        m_settleDue = true;
}

void Database::settle()
{
    // Another program may have left the file on a rollback journal, where every reader
    // holds up our writes: the switch back is owed until it is taken, and tried whenever a
    // write has just gone through.
    if (!m_writeAheadLog && m_state == StoreState::writable)
        m_writeAheadLog = useWriteAheadLog();
    if (!std::exchange(m_settleDue, false))
        return;
    if (m_storeSettledHandler)
        m_storeSettledHandler();
}

bool Database::useWriteAheadLog()
{
    // The switch needs the file to itself: a program reading it would hold the only thread
    // up for the whole busy time-out. It is asked again after the next write that goes in.
    m_writing = true;
    m_lockWait.setTryingOnly(true);
    SqliteStatement mode(m_connection, "PRAGMA journal_mode=WAL");
    const int result = mode.step();
    const QString kept = result == SQLITE_ROW ? mode.columnText(0) : QString();
    m_lockWait.setTryingOnly(false);
    m_writing = false;
    if (kept == QLatin1String("wal"))
        return true;
    // Asked after every write, the switch may be refused for hours: said once for each cause.
    const QString refusal = result == SQLITE_ROW
                                ? QStringLiteral("journal mode %1").arg(kept)
                                : QStringLiteral("%1 %2").arg(result).arg(m_connection.errorMessage());
    if (m_probe && std::exchange(m_tracedLogRefusal, refusal) != refusal)
        m_probe->log([&refusal] {
            return QStringLiteral("store: write-ahead log refused for now (%1)").arg(refusal);
        });
    return false;
}

void Database::tellState()
{
    if (m_lastWrites || !m_storeStateHandler)
        return;
    const UnsavedWork lost = std::exchange(m_lost, UnsavedWork{});
    m_lostSessions.clear();
    // Writes lost while the state stays as told were said with it.
    if (m_state == m_toldState)
        return;
    m_toldState = m_state;
    m_storeStateHandler(m_state, lost);
}

void Database::addUnsaved(UnsavedWork& work, std::set<qint64>& sessions, const PendingWrite& write)
{
    switch (write.kind) {
    case WriteKind::checkIn:
        ++work.checkIns;
        break;
    case WriteKind::session:
        if (write.sessionId && sessions.insert(*write.sessionId).second)
            ++work.sessions;
        break;
    case WriteKind::settings:
        work.settings = true;
        break;
    case WriteKind::countdown:
        work.countdown = true;
        break;
    case WriteKind::countdownCopy:
    case WriteKind::other:
        break;
    }
}

Database::WriteOutcome Database::submit(const char* operation, WriteKind kind,
                                        std::optional<qint64> sessionId, std::function<int()> run,
                                        std::function<void()> dropped)
{
    // Behind writes already kept, a write waits its turn: written first, it could land
    // before the session row it belongs to, or be overwritten by an older setting.
    const bool behindKept = !m_pending.empty();
    m_pending.push_back({operation, kind, sessionId, std::move(run), std::move(dropped)});
    // Behind kept writes the store is known to be held: the try is at once, never a wait
    // that would hold up what the user just did.
    if (behindKept)
        m_lockWait.setGivingUpAtOnce(true);
    const bool written = writePending();
    const WriteOutcome outcome = written ? m_lastOutcome : WriteOutcome::kept;
    if (written && behindKept)
        keptWritesDone();
    if (!written && m_retryTimer == 0)
        scheduleRetry();
    tellState();
    settle();
    return outcome;
}

void Database::scheduleRetry()
{
    m_retryTimer = m_clock.scheduleOnce(m_retryDelay, [this] { retryPending(); });
    m_retryDelay = std::min(m_retryDelay * 2, kLongestRetryInterval);
}

void Database::keptWritesDone()
{
    m_clock.cancel(std::exchange(m_retryTimer, 0));
    m_retryDelay = kRetryInterval;
    if (m_probe)
        m_probe->log([] { return QStringLiteral("store: kept writes settled"); });
    m_settleDue = true;
}

bool Database::writePending()
{
    m_writing = true;
    while (!m_pending.empty()) {
        PendingWrite& write = m_pending.front();
        const qint64 changesBefore = m_connection.totalChanges();
        const int result = write.run();
        noteWrite(write.operation, result, m_connection.totalChanges() != changesBefore);
        if (isHeldElsewhere(result)) {
            m_writing = false;
            return false;
        }
        const bool written = result == SQLITE_DONE || result == SQLITE_OK;
        const bool skipped = result == kNothingToDo;
        if (!written && !skipped) {
            if (write.dropped)
                write.dropped();
            addUnsaved(m_lost, m_lostSessions, write);
        }
        m_lastOutcome = written || skipped ? WriteOutcome::written : WriteOutcome::lost;
        m_pending.pop_front();
    }
    m_writing = false;
    return true;
}

void Database::retryPending()
{
    m_retryTimer = 0;
    // Never a wait here: the lock may be held for hours, and the program goes on meanwhile.
    m_lockWait.setGivingUpAtOnce(true);
    bool done = false;
    if (m_pending.empty()) {
        // Only a read met the lock: whether the store frees is asked without writing.
        m_writing = true;
        const int result = m_connection.exec("BEGIN IMMEDIATE");
        if (result == SQLITE_OK)
            m_connection.exec("ROLLBACK");
        m_writing = false;
        done = !isHeldElsewhere(result);
        if (done)
            setState(StoreState::writable);
    } else {
        done = writePending();
    }
    if (done)
        keptWritesDone();
    else
        scheduleRetry();
    tellState();
    settle();
}

void Database::beginLastWrites()
{
    m_lastWrites = true;
}

bool Database::finishPendingWrites()
{
    m_lastWrites = true;
    if (!m_pending.empty()) {
        m_clock.cancel(std::exchange(m_retryTimer, 0));
        // The one wait is for writes that lose something when refused; countdown copies
        // (of what the file holds, or overwritten by a later one) are tried without it.
        const bool worthAWait =
            std::any_of(m_pending.begin(), m_pending.end(),
                        [](const PendingWrite& write) { return write.kind != WriteKind::countdownCopy; });
        m_lockWait.setGivingUpAtOnce(!worthAWait);
        if (worthAWait)
            m_lockWait.allowOneMoreWait();
        if (writePending())
            keptWritesDone();
    }
    UnsavedWork unwritten = std::exchange(m_lost, UnsavedWork{});
    for (const PendingWrite& write : m_pending) {
        addUnsaved(unwritten, m_lostSessions, write);
        if (write.dropped)
            write.dropped();
    }
    m_pending.clear();
    if (unwritten.isEmpty())
        return true;
    if (m_probe)
        m_probe->log([&] {
            return QStringLiteral(
                       "store: unsaved at quit: %1 check-ins, %2 sessions, settings %3, countdown %4")
                .arg(unwritten.checkIns)
                .arg(unwritten.sessions)
                .arg(unwritten.settings)
                .arg(unwritten.countdown);
        });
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
