/*
 * Computes the statistics the program shows from the records and sessions tables: per-day check-in
 * counts, work minutes, streaks, day series, completion rates, the best day and the first day.
 * Most queries also fold in m_pendingCheckIns, the check-ins held in memory but not yet written,
 * so the figures match what the program shows before a write. Date keys are compared as text, so
 * their order is date order. Work minutes come from sessionWorkMinutes and each day's goal from
 * dayGoal.
 */
#include "store/Database.h"

#include "store/SqliteStatement.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// Whole minutes of a finished work part, within 0 and the configured length. A start
// that is no instant skips the row; an end that is none counts as no work.
std::optional<qint64> sessionWorkMinutes(const QString& start, const QString& end, qint64 configuredMinutes)
{
    const QDateTime started = QDateTime::fromString(start, Qt::ISODate);
    if (!started.isValid())
        return std::nullopt;
    const QDateTime ended = QDateTime::fromString(end, Qt::ISODate);
    if (!ended.isValid())
        return 0;
    const qint64 minutes = started.secsTo(ended) / 60;
    return std::max<qint64>(0, std::min<qint64>(minutes, configuredMinutes));
}

// The goal a day is met against: for today the one in force when the caller gives it
// (today may have no session yet to keep a change of it), else the day's last session's,
// else the caller's.
int dayGoal(const CheckInTally::Day& day, bool isToday, int goal, std::optional<int> todayGoal)
{
    if (isToday && todayGoal)
        return *todayGoal;
    return day.sessionGoal.value_or(goal);
}

} // namespace

const std::map<QString, CheckInTally::Day>& Database::checkInDays() const
{
    // With nothing pending, the stored tally is returned directly. Otherwise a merged copy is
    // rebuilt on every call, so a reference from an earlier call changes when this runs again.
    const std::map<QString, CheckInTally::Day>& stored = m_checkInTally.read(m_connection);
    if (m_pendingCheckIns.isEmpty())
        return stored;
    m_checkInDaysWithPending = stored;
    for (auto pending = m_pendingCheckIns.cbegin(); pending != m_pendingCheckIns.cend(); ++pending) {
        CheckInTally::Day& day = m_checkInDaysWithPending[pending.key()];
        day.count += pending.value();
        // A day touched by pending check-ins takes its goal from the tally's sessionGoal for that
        // date, replacing whatever the stored entry held.
        day.sessionGoal = m_checkInTally.sessionGoal(pending.key());
    }
    return m_checkInDaysWithPending;
}

int Database::todayCount() const
{
    return recordCount(today());
}

int Database::todaySkipCount() const
{
    return countQuery("SELECT COUNT(*) FROM sessions WHERE date = ? AND skipped = 1", today());
}

qint64 Database::todayWorkMinutes() const
{
    return workMinutesForDate(today());
}

qint64 Database::workMinutesForDate(const QString& date) const
{
    SqliteStatement query(m_connection, "SELECT work_start, work_end, work_minutes FROM sessions "
                                        "WHERE date = ? AND work_end IS NOT NULL");
    query.bindText(1, date);
    qint64 total = 0;
    while (query.next())
        total +=
            sessionWorkMinutes(query.columnText(0), query.columnText(1), query.columnInt64(2)).value_or(0);
    return total;
}

int Database::streakDays(int goal, std::optional<int> todayGoal) const
{
    const std::map<QString, CheckInTally::Day>& days = checkInDays();
    const QString todayKey = today();
    int count = 0;
    // The map sorts keys as text, so walking it in reverse goes from the newest day back.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        const bool isToday = day->first == todayKey;
        // Example with goal 4: today 2, yesterday 5, the day before 3. Today is skipped, yesterday
        // counts and the day before breaks the walk, so the result is 1.
        const bool met = day->second.count >= dayGoal(day->second, isToday, goal, todayGoal);
        // Today is still open: falling short so far does not end the streak.
        if (!met && isToday)
            continue;
        if (!met)
            break;
        ++count;
    }
    return count;
}

int Database::maxStreakDays(int goal, std::optional<int> todayGoal,
                            const QHash<QString, int>& leavingOut) const
{
    const QString todayKey = today();
    int run = 0;
    int best = 0;
    for (const auto& [date, day] : checkInDays()) {
        // leavingOut subtracts counts per date before the test, which lets the caller ask what the
        // longest run would be without those check-ins.
        const int dayCount = day.count - leavingOut.value(date);
        // Unlike streakDays, a short today resets the run here. Example with goal 4 and counts 4,
        // 4, 1, 4: run goes 1, 2, 0, 1, so best is 2.
        run = dayCount >= dayGoal(day, date == todayKey, goal, todayGoal) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

int Database::daysSinceLastGoal(int goal) const
{
    // The newest day that met the goal, newest first as text; check-ins kept for writing
    // may lift a day that the table alone leaves short.
    std::optional<QDate> newest;
    const auto consider = [&](const QString& date, int count) {
        const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (count >= goal && day.isValid() && (!newest || day > *newest))
            newest = day;
    };
    SqliteStatement query(m_connection,
                          "SELECT date, COUNT(*) AS cnt FROM records GROUP BY date ORDER BY date DESC");
    while (query.next()) {
        consider(query.columnText(0), query.columnInt(1) + m_pendingCheckIns.value(query.columnText(0)));
        // Rows come newest first, so the first day that meets the goal ends the scan.
        if (newest)
            break;
    }
    for (auto pending = m_pendingCheckIns.cbegin(); pending != m_pendingCheckIns.cend(); ++pending)
        consider(pending.key(), recordCount(pending.key()));
    // -1 means no day has ever met the goal.
    if (!newest)
        return -1;
    const QDateTime current = now().toLocalTime();
    const QDate todayDate = current.date();
    const qint64 days = newest->daysTo(todayDate);
    // Whole days from the start of that day to now, cut toward zero: a day ahead of
    // today (an imported check-in dated tomorrow) is less than one day away, so 0.
    if (days < 0 && current > todayDate.startOfDay())
        return static_cast<int>(days + 1);
    return static_cast<int>(days);
}

DaySeries Database::recordCountSeries(const QDate& reference, int days, bool bounded) const
{
    // Example: 7 days ending on a Wednesday start on the Thursday before. When days is 0 or less,
    // the loop below never runs and the series is empty.
    const QString startKey = reference.addDays(-(days - 1)).toString(QStringLiteral("yyyy-MM-dd"));
    const QString endKey = reference.toString(QStringLiteral("yyyy-MM-dd"));
    SqliteStatement query(
        m_connection, bounded
                          ? "SELECT date, COUNT(*) FROM records WHERE date >= ? AND date <= ? GROUP BY date"
                          : "SELECT date, COUNT(*) FROM records WHERE date >= ? GROUP BY date");
    query.bindText(1, startKey);
    if (bounded)
        query.bindText(2, endKey);
    QHash<QString, int> counts;
    while (query.next())
        counts.insert(query.columnText(0), query.columnInt(1));
    for (auto pending = m_pendingCheckIns.cbegin(); pending != m_pendingCheckIns.cend(); ++pending)
        counts[pending.key()] += pending.value();

    DaySeries series;
    series.reserve(std::max(days, 0));
    // The loop counts i down, so the series runs oldest to newest and ends on the reference day.
    for (int i = days - 1; i >= 0; --i) {
        const QString key = reference.addDays(-i).toString(QStringLiteral("yyyy-MM-dd"));
        series.append(DayValue{key, counts.value(key, 0)});
    }
    return series;
}

DaySeries Database::recent7DaysCounts() const
{
    return recordCountSeries(now().toLocalTime().date(), 7, false);
}

DaySeries Database::last30DaysCounts() const
{
    return recordCountSeries(now().toLocalTime().date(), 30, false);
}

DaySeries Database::recent7DaysCountsEndingOn(const QDateTime& reference) const
{
    return recordCountSeries(reference.toLocalTime().date(), 7, true);
}

DaySeries Database::rangeWorkMinutes(int days) const
{
    DaySeries series;
    if (days <= 0)
        return series;
    const QDate todayDate = now().toLocalTime().date();
    SqliteStatement query(m_connection, "SELECT date, work_start, work_end, work_minutes FROM sessions "
                                        "WHERE date >= ? AND work_end IS NOT NULL");
    query.bindText(1, todayDate.addDays(-(days - 1)).toString(QStringLiteral("yyyy-MM-dd")));
    QHash<QString, qint64> minutes;
    while (query.next()) {
        const auto sessionMinutes =
            sessionWorkMinutes(query.columnText(1), query.columnText(2), query.columnInt64(3));
        // A session whose start cannot be read is dropped rather than counted as zero, so it does
        // not add a day key.
        if (sessionMinutes)
            minutes[query.columnText(0)] += *sessionMinutes;
    }

    series.reserve(days);
    for (int i = days - 1; i >= 0; --i) {
        const QString key = todayDate.addDays(-i).toString(QStringLiteral("yyyy-MM-dd"));
        series.append(DayValue{key, minutes.value(key, 0)});
    }
    return series;
}

Database::CompletionRate Database::completionRate(const QString& from, int goal, int daysPassed) const
{
    SqliteStatement query(m_connection, "SELECT date, COUNT(*) FROM records WHERE date >= ? GROUP BY date");
    query.bindText(1, from);
    QHash<QString, int> counts;
    while (query.next())
        counts.insert(query.columnText(0), query.columnInt(1));
    // lowerBound starts at the first pending date not before from, matching the query's date >= ?
    // filter.
    for (auto pending = m_pendingCheckIns.lowerBound(from); pending != m_pendingCheckIns.cend(); ++pending)
        counts[pending.key()] += pending.value();
    // The denominator is the caller's daysPassed. The numerator counts only dates that have at
    // least one check-in and reach the goal.
    CompletionRate rate{0, daysPassed};
    for (const int count : std::as_const(counts)) {
        if (count >= goal)
            ++rate.metDays;
    }
    return rate;
}

Database::CompletionRate Database::weekCompletionRate(int goal) const
{
    const QDate todayDate = now().toLocalTime().date();
    // Weeks start on Monday; Qt numbers the days Monday 1 to Sunday 7.
    const int back = todayDate.dayOfWeek() - 1;
    // Example: on a Wednesday, dayOfWeek is 3 and back is 2, so the range starts Monday and 3 days
    // have passed.
    return completionRate(todayDate.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")), goal, back + 1);
}

Database::CompletionRate Database::monthCompletionRate(int goal) const
{
    const QDate todayDate = now().toLocalTime().date();
    const QDate first(todayDate.year(), todayDate.month(), 1);
    // Example: on the 15th the range starts on the 1st and 15 days have passed.
    return completionRate(first.toString(QStringLiteral("yyyy-MM-dd")), goal, todayDate.day());
}

Database::BestDay Database::bestDayCount() const
{
    SqliteStatement query(
        m_connection, "SELECT date, COUNT(*) AS cnt FROM records GROUP BY date ORDER BY cnt DESC LIMIT 1");
    BestDay best;
    if (query.next())
        best = BestDay{query.columnText(0), query.columnInt(1)};
    // Check-ins kept for writing only ever add to a day.
    for (auto pending = m_pendingCheckIns.cbegin(); pending != m_pendingCheckIns.cend(); ++pending) {
        const int count = recordCount(pending.key());
        // The comparison is strict, so on a tie the table's day, or the earlier pending date, is
        // kept.
        if (count > best.count)
            best = BestDay{pending.key(), count};
    }
    return best;
}

std::optional<QString> Database::firstRecordDate() const
{
    SqliteStatement query(m_connection, "SELECT date FROM records ORDER BY date ASC LIMIT 1");
    std::optional<QString> first;
    if (query.next())
        first = query.columnText(0);
    // The earlier of the table's first date and the first pending date wins, compared as text.
    if (!m_pendingCheckIns.isEmpty() && (!first || m_pendingCheckIns.firstKey() < *first))
        first = m_pendingCheckIns.firstKey();
    return first;
}
