#include "store/Database.h"

#include "store/SqliteStatement.h"

#include <limits>

namespace {

// Decimal text with an optional sign, digits only, within 64 bits.
std::optional<qint64> parseStrictInt64(const QString& text)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    const qsizetype digitsFrom = (negative || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (text.size() <= digitsFrom)
        return std::nullopt;
    // Accumulate towards the negative side, whose range is one larger.
    qint64 value = 0;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -value;
}

} // namespace

bool Database::isOnboardingCompleted() const
{
    return readConfigValue("onboarding_completed") == QLatin1String("1");
}

void Database::saveTimerState(const QString& phase, std::optional<QDateTime> targetTime,
                              std::optional<qint64> pausedRemaining)
{
    writeConfigValue("timer_phase", phase);
    writeConfigValue("timer_target_time", targetTime ? instantText(*targetTime) : QString(QLatin1String("")));
    writeConfigValue("timer_paused_remaining",
                     pausedRemaining ? QString::number(*pausedRemaining) : QString(QLatin1String("")));
    writeConfigValue("timer_save_date", today());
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
    state.pausedRemaining = parseStrictInt64(remaining);
    return state;
}

QString Database::timerSaveDate() const
{
    return readConfigValue("timer_save_date");
}

void Database::clearTimerState()
{
    m_connection.exec("DELETE FROM config WHERE key IN "
                      "('timer_phase', 'timer_target_time', 'timer_paused_remaining', 'timer_save_date')");
}
