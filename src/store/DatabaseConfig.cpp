#include "store/Database.h"

#include "model/ConfigCodec.h"
#include "model/DecimalText.h"
#include "model/L.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

AppConfig Database::loadConfig()
{
    ConfigRows rows;
    // Table order, so that of two rows for one field (the legacy break length and its
    // successor) the later one wins.
    SqliteStatement query(m_connection, "SELECT key, value FROM config ORDER BY rowid");
    while (query.next())
        rows.append({query.columnText(0), query.columnText(1)});
    // Settings kept for writing come later, so they win.
    rows.append(m_keptConfig);
    // Rows that do not parse, or numbers out of range, are mended here, so a stored work
    // length of 0 can never make the countdown alert every second.
    const AppConfig config = ConfigCodec::decode(rows);
    L::lang = config.language;
    return config;
}

bool Database::saveConfig(const AppConfig& config)
{
    const ConfigRows rows = ConfigCodec::encode(config);
    // Read over the stored rows until written (or lost).
    ++m_keptConfigSaves;
    m_keptConfig = rows;
    const auto settle = [this] {
        if (--m_keptConfigSaves == 0)
            m_keptConfig.clear();
    };
    const auto write = [this, rows] {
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
        SqliteStatement dropLegacy(m_connection, "DELETE FROM config WHERE key = ?");
        dropLegacy.bindText(1, ConfigCodec::legacyBreakMinutesKey());
        if (const int result = dropLegacy.run(); result != SQLITE_DONE)
            return result;
        return transaction.commit();
    };
    const WriteOutcome outcome = submit(
        "saveConfig",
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
    if (!writePending())
        return ChangeOutcome::heldElsewhere;
    // Atomic, so a failure half-way never leaves the settings partly deleted.
    SqliteTransaction transaction(m_connection);
    if (!transaction.isActive())
        return changeOutcome(transaction.beginResult());
    if (const int result = m_connection.exec("DELETE FROM config"); result != SQLITE_OK)
        return changeOutcome(result);
    // Inside the transaction the lock is ours: only the disk can refuse the default rows.
    if (!createTables())
        return ChangeOutcome::unwritable;
    return changeOutcome(transaction.commit());
}

bool Database::isOnboardingCompleted() const
{
    return readConfigValue("onboarding_completed") == QLatin1String("1");
}

void Database::saveTimerState(const QString& phase, std::optional<QDateTime> targetTime,
                              std::optional<qint64> pausedRemaining)
{
    const std::pair<const char*, QString> rows[] = {
        {"timer_phase", phase},
        {"timer_target_time", targetTime ? instantText(*targetTime) : QStringLiteral("")},
        {"timer_paused_remaining", pausedRemaining ? QString::number(*pausedRemaining) : QStringLiteral("")},
        {"timer_save_date", today()},
    };
    submit("saveTimerState", [this, rows] {
        // The four rows belong together: a phase must never be read with another save's day.
        SqliteTransaction transaction(m_connection);
        if (!transaction.isActive())
            return transaction.beginResult();
        for (const auto& [key, value] : rows) {
            if (const int result = writeConfigValue(key, value); result != SQLITE_DONE)
                return result;
        }
        return transaction.commit();
    });
}

Database::SavedTimerState Database::loadTimerState() const
{
    QString phase;
    QString target;
    QString remaining;
    SqliteStatement query(m_connection,
                          "SELECT key, value FROM config "
                          "WHERE key IN ('timer_phase', 'timer_target_time', 'timer_paused_remaining')");
    while (query.next()) {
        const QString key = query.columnText(0);
        if (key == QLatin1String("timer_phase"))
            phase = query.columnText(1);
        else if (key == QLatin1String("timer_target_time"))
            target = query.columnText(1);
        else
            remaining = query.columnText(1);
    }

    SavedTimerState state;
    state.phase = phase;
    if (!target.isEmpty()) {
        const QDateTime parsed = QDateTime::fromString(target, Qt::ISODate);
        if (parsed.isValid())
            state.targetTime = parsed;
    }
    state.pausedRemaining = DecimalText::toInt64(remaining);
    return state;
}

QString Database::timerSaveDate() const
{
    return readConfigValue("timer_save_date");
}

void Database::clearTimerState()
{
    submit("clearTimerState", [this] {
        return m_connection.exec("DELETE FROM config WHERE key IN "
                                 "('timer_phase', 'timer_target_time', 'timer_paused_remaining', "
                                 "'timer_save_date')");
    });
}
