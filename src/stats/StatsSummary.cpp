/*
 * Fills a StatsSummary snapshot in compute() from the AppState counters and the Database queries,
 * then formats it into the eight cards and the overview rows. cards() and overviewRows() only read
 * the fields, so they reflect whatever compute() last filled in. Text is chosen in Chinese or
 * English through L::pick. The daily average, days in use and today's progress are derived from
 * the other fields rather than queried.
 */
#include "stats/StatsSummary.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "stats/StatsChartRules.h"

#include <algorithm>
#include <climits>

StatsSummary StatsSummary::compute(const AppState& state, const Database& db)
{
    StatsSummary summary;
    summary.goal = state.config().dailyGoal;
    // The queries take an int, so the goal is clamped: a negative goal becomes 0 and an oversized
    // one becomes INT_MAX.
    const int goal = int(std::clamp<qint64>(summary.goal, 0, INT_MAX));
    summary.week = db.weekCompletionRate(goal);
    summary.month = db.monthCompletionRate(goal);
    summary.activeDays = db.distinctRecordDayCount();
    summary.bestDay = db.bestDayCount();
    summary.todayDone = state.todayDone();
    summary.currentStreak = state.currentStreak();
    summary.maxStreak = state.maxStreak();
    summary.totalCount = state.totalCount();
    summary.todayWorkMinutes = state.todayWorkMinutes();
    summary.todaySkipCount = state.todaySkipCount();
    // The average is taken over active days and is 0 when there are none. For example, 45
    // check-ins over 10 active days gives 4.5.
    summary.dailyAverage = summary.activeDays >= 1 ? double(summary.totalCount) / summary.activeDays : 0.0;
    // Today comes from the store's clock, not from the system time.
    summary.daysInUse = daysInUseFrom(db.firstRecordDate(), db.clock().now());
    summary.encourageText = state.encourageText();
    return summary;
}

int StatsSummary::daysInUseFrom(const std::optional<QString>& firstRecordDate, const QDateTime& now)
{
    if (!firstRecordDate)
        return 0;
    // Only this exact format parses; any other format gives an invalid date and therefore 0.
    const QDate first = QDate::fromString(*firstRecordDate, QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid())
        return 0;
    // The count is inclusive of both days and uses the local date. A first record yesterday gives
    // 2, one today gives 1, and a first date after today is raised to 1.
    return int(std::max<qint64>(first.daysTo(now.toLocalTime().date()) + 1, 1));
}

double StatsSummary::todayProgress() const
{
    // The ratio can exceed 1. For example, 3 of 8 gives 0.375.
    return double(todayDone) / double(std::max<qint64>(goal, 1));
}

QList<StatsSummary::Card> StatsSummary::cards() const
{
    // Met days over days passed so far, for example "3/5".
    const auto ratio = [](int met, int passed) { return QStringLiteral("%1/%2").arg(met).arg(passed); };
    // The cards are in a fixed order, and only the first carries a progress value.
    return {
        {QStringLiteral("%1/%2").arg(todayDone).arg(goal),
         L::pick(QStringLiteral("今日完成"), QStringLiteral("Today")),
         QStringLiteral("checkmark.circle.fill"), NamedColor::green, todayProgress()},
        {QString::number(currentStreak),
         L::pick(QStringLiteral("当前连续"), QStringLiteral("Current Streak")), QStringLiteral("flame.fill"),
         NamedColor::orange, std::nullopt},
        {QString::number(maxStreak), L::pick(QStringLiteral("最长连续"), QStringLiteral("Best Streak")),
         QStringLiteral("crown.fill"), NamedColor::yellow, std::nullopt},
        {QString::number(totalCount), L::pick(QStringLiteral("累计"), QStringLiteral("Total")),
         QStringLiteral("sum"), NamedColor::cyan, std::nullopt},
        {L::formatWorkTimeShort(todayWorkMinutes),
         L::pick(QStringLiteral("今日工时"), QStringLiteral("Today Work")), QStringLiteral("clock.fill"),
         NamedColor::blue, std::nullopt},
        {ratio(week.metDays, week.daysPassed),
         L::pick(QStringLiteral("本周达标"), QStringLiteral("This Week")), QStringLiteral("calendar"),
         NamedColor::purple, std::nullopt},
        {ratio(month.metDays, month.daysPassed),
         L::pick(QStringLiteral("本月达标"), QStringLiteral("This Month")),
         QStringLiteral("calendar.badge.checkmark"), NamedColor::pink, std::nullopt},
        {QString::number(bestDay.count), L::pick(QStringLiteral("单日最高"), QStringLiteral("Best Day")),
         QStringLiteral("trophy.fill"), NamedColor::mint, std::nullopt},
    };
}

QList<StatsSummary::Row> StatsSummary::overviewRows() const
{
    // The row shows a dash when there is no best-day date; otherwise it shows the count followed
    // by the bracketed date, for example "12 (3/5)".
    const QString best = bestDay.date.isEmpty()
                             ? QStringLiteral("-")
                             : QString::number(bestDay.count) + StatsChartRules::longDate(bestDay.date);
    QList<Row> rows{
        {QStringLiteral("calendar.badge.clock"),
         L::pick(QStringLiteral("使用天数"), QStringLiteral("Days Using")), QString::number(daysInUse),
         NamedColor::blue},
        {QStringLiteral("sun.max.fill"), L::pick(QStringLiteral("活跃天数"), QStringLiteral("Active Days")),
         QString::number(activeDays), NamedColor::orange},
        {QStringLiteral("divide"), L::pick(QStringLiteral("日均完成"), QStringLiteral("Daily Avg")),
         QString::number(dailyAverage, 'f', 1), NamedColor::teal},
        {QStringLiteral("trophy.fill"), L::pick(QStringLiteral("单日最高"), QStringLiteral("Best Day")), best,
         NamedColor::mint},
    };
    // The Skip row is added only when at least one skip was recorded today.
    if (todaySkipCount >= 1)
        rows.append({QStringLiteral("exclamationmark.triangle.fill"),
                     L::pick(QStringLiteral("跳过"), QStringLiteral("Skip")), QString::number(todaySkipCount),
                     NamedColor::orange});
    return rows;
}
