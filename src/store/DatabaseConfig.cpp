#include "store/Database.h"

#include "model/ConfigCodec.h"
#include "model/DecimalText.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <utility>

int Database::readConfigRows(ConfigRows& rows) const
{
    // Table order, so that of two rows for one field (the legacy break length and its
    // successor) the later one wins.
    SqliteStatement query(m_connection, "SELECT key, value FROM config ORDER BY rowid");
    int result = SQLITE_OK;
    while ((result = query.step()) == SQLITE_ROW)
        rows.append({query.columnText(0), query.columnText(1)});
    return result;
}

std::optional<AppConfig> Database::loadConfig() const
{
    ConfigRows rows;
    // Defaults decoded from rows that could not be read must never pass for the user's. A
    // store that never opened has no rows to protect: it runs on the defaults.
    if (readConfigRows(rows) != SQLITE_DONE && isOpen())
        return std::nullopt;
    // Settings kept for writing come later, so they win.
    rows.append(m_keptConfig);
    // Rows that do not parse, or numbers out of range, are mended here, so a stored work
    // length of 0 can never make the countdown alert every second.
    return ConfigCodec::decode(rows);
}

bool Database::saveConfig(const AppConfig& stored, const AppConfig& config, SavedOver savedOver)
{
    const ConfigRows rows = ConfigCodec::changedRows(stored, config);
    // Read over the stored rows until written (or lost); a newer save keeps what an older
    // one still waiting changed.
    ++m_keptConfigSaves;
    for (const auto& row : rows) {
        m_keptConfig.removeIf([&row](const auto& kept) { return kept.first == row.first; });
        m_keptConfig.append(row);
    }
    const auto settle = [this] {
        if (--m_keptConfigSaves == 0)
            m_keptConfig.clear();
    };
    QString breakSeconds;
    for (const auto& [key, value] : ConfigCodec::encode(config)) {
        if (key == QLatin1String("break_seconds"))
            breakSeconds = value;
    }
    const bool dropsLegacyRow = savedOver == SavedOver::readRows;
    const auto write = [this, rows, breakSeconds, dropsLegacyRow] {
        SqliteTransaction transaction(m_connection);
        if (!transaction.isActive())
            return transaction.beginResult();
        SqliteStatement write(m_connection, "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
        for (const auto& [key, value] : rows) {
            write.reset();
            write.bindText(1, key);
            write.bindText(2, value);
            if (const int result = write.run(); result != SQLITE_DONE)
                return result;
        }
        if (!dropsLegacyRow)
            return transaction.commit();
        SqliteStatement dropLegacy(m_connection, "DELETE FROM config WHERE key = ?");
        dropLegacy.bindText(1, ConfigCodec::legacyBreakMinutesKey());
        if (const int result = dropLegacy.run(); result != SQLITE_DONE)
            return result;
        // The legacy row gave the break length that was read: it goes on in its successor.
        if (m_connection.changes() > 0) {
            write.reset();
            write.bindText(1, QStringLiteral("break_seconds"));
            write.bindText(2, breakSeconds);
            if (const int result = write.run(); result != SQLITE_DONE)
                return result;
        }
        return transaction.commit();
    };
    const WriteOutcome outcome = submit(
        "saveConfig", WriteKind::settings, std::nullopt,
        [write, settle] {
            const int result = write();
            if (result == SQLITE_OK)
                settle();
            return result;
        },
        settle);
    return outcome != WriteOutcome::lost;
}

Database::ChangeOutcome Database::resetConfig()
{
    // Settings kept for later go first, or they would overwrite the defaults afterwards.
    // The saved countdown goes with the rows, whatever the outcome (a kept countdown may go in
    // first): it is known again once read.
    const ChangeOutcome outcome = changeAfterKeptWrites("resetConfig", [this] {
        // Atomic, so a failure half-way never leaves the settings partly deleted.
        SqliteTransaction transaction(m_connection);
        if (!transaction.isActive())
            return transaction.beginResult();
        if (const int deleted = m_connection.exec("DELETE FROM config"); deleted != SQLITE_OK)
            return deleted;
        // Inside the transaction the lock is ours: only the disk can refuse the default rows.
        if (!createTables())
            return SQLITE_IOERR;
        return transaction.commit();
    });
    m_timerStateOnFile.reset();
    return outcome;
}

std::optional<bool> Database::onboardingCompleted() const
{
    SqliteStatement query(m_connection, "SELECT value FROM config WHERE key = 'onboarding_completed'");
    const int result = query.step();
    if (result == SQLITE_ROW)
        return query.columnText(0) == QLatin1String("1");
    if (result == SQLITE_DONE || !isOpen())
        return false;
    return std::nullopt;
}

void Database::saveTimerState(const QString& phase, std::optional<QDateTime> targetTime,
                              std::optional<qint64> pausedRemaining)
{
    const SavedTimerState saved{phase, targetTime, pausedRemaining, today()};
    // Written whatever the file held when last read or written: another program may have
    // changed or deleted the rows since. A save of what it held, or of a countdown the next
    // start takes up alike, loses nothing if refused, and is not said to be unsaved.
    const bool losesNothing =
        m_timerStateOnFile && (saved == *m_timerStateOnFile ||
                               (m_countdownsAlike && m_countdownsAlike(*m_timerStateOnFile, saved)));
    const WriteKind kind = losesNothing ? WriteKind::countdownCopy : WriteKind::countdown;
    supersedeKeptCountdown();
    const std::pair<const char*, QString> rows[] = {
        {"timer_phase", phase},
        {"timer_target_time", targetTime ? instantText(*targetTime) : QStringLiteral("")},
        {"timer_paused_remaining", pausedRemaining ? QString::number(*pausedRemaining) : QStringLiteral("")},
        {"timer_save_date", saved.saveDate},
    };
    // At the end a copy is not worth a wait for another program's lock: it is tried once.
    const bool tryOnly = m_lastWrites && kind == WriteKind::countdownCopy;
    if (tryOnly)
        m_lockWait.setTryingOnly(true);
    submit(
        "saveTimerState", kind, std::nullopt,
        [this, rows, saved] {
            // The four rows belong together: a phase must never be read with another save's day.
            SqliteTransaction transaction(m_connection);
            if (!transaction.isActive())
                return transaction.beginResult();
            for (const auto& [key, value] : rows) {
                if (const int result = writeConfigValue(key, value); result != SQLITE_DONE)
                    return result;
            }
            const int result = transaction.commit();
            if (result == SQLITE_OK)
                m_timerStateOnFile = saved;
            return result;
        },
        [this] { m_timerStateOnFile.reset(); });
    if (tryOnly)
        m_lockWait.setTryingOnly(false);
}

void Database::setCountdownsAlike(std::function<bool(const SavedTimerState&, const SavedTimerState&)> alike)
{
    m_countdownsAlike = std::move(alike);
}

void Database::supersedeKeptCountdown()
{
    // A countdown kept for writing is overwritten by the next one: whether anything is lost
    // when the lock keeps them both out is the newest's to say.
    for (PendingWrite& write : m_pending) {
        if (write.kind == WriteKind::countdown)
            write.kind = WriteKind::countdownCopy;
    }
}

std::optional<Database::SavedTimerState> Database::readTimerState() const
{
    QString target;
    QString remaining;
    SavedTimerState state;
    SqliteStatement query(m_connection, "SELECT key, value FROM config WHERE key IN ('timer_phase', "
                                        "'timer_target_time', 'timer_paused_remaining', 'timer_save_date')");
    int result = SQLITE_OK;
    while ((result = query.step()) == SQLITE_ROW) {
        const QString key = query.columnText(0);
        if (key == QLatin1String("timer_phase"))
            state.phase = query.columnText(1);
        else if (key == QLatin1String("timer_target_time"))
            target = query.columnText(1);
        else if (key == QLatin1String("timer_paused_remaining"))
            remaining = query.columnText(1);
        else
            state.saveDate = query.columnText(1);
    }
    if (result != SQLITE_DONE && isOpen())
        return std::nullopt;
    if (!target.isEmpty()) {
        const QDateTime parsed = QDateTime::fromString(target, Qt::ISODate);
        if (parsed.isValid())
            state.targetTime = parsed;
    }
    state.pausedRemaining = DecimalText::toInt64(remaining);
    m_timerStateOnFile = state;
    return state;
}

void Database::clearTimerState()
{
    supersedeKeptCountdown();
    submit(
        "clearTimerState", WriteKind::countdown, std::nullopt,
        [this] {
            const int result = m_connection.exec("DELETE FROM config WHERE key IN "
                                                 "('timer_phase', 'timer_target_time', "
                                                 "'timer_paused_remaining', 'timer_save_date')");
            if (result == SQLITE_OK)
                m_timerStateOnFile = SavedTimerState{};
            return result;
        },
        [this] { m_timerStateOnFile.reset(); });
}
