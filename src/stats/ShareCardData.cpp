/*
 * Fills ShareCardData either from the live AppState for today or from the Database for a chosen
 * day. Both paths finish in copyLiveFigures, so the streaks, the total and the badges always come
 * from the live state, whichever day the card shows. The badge lookups scan allBadges() from
 * opposite ends and rely on that list rising in days.
 */
#include "stats/ShareCardData.h"

#include "engine/AppState.h"
#include "store/Database.h"

#include <QDate>

#include <algorithm>

namespace {

void copyLiveFigures(ShareCardData& data, const AppState& state)
{
    data.currentStreak = state.currentStreak();
    data.maxStreak = state.maxStreak();
    data.totalCount = state.totalCount();
    // Both badges are chosen by the maximum streak, not the current one.
    data.earnedBadge = ShareCardData::earnedStreakBadge(data.maxStreak);
    data.nextBadge = ShareCardData::nextStreakBadge(data.maxStreak);
}

} // namespace

ShareCardData ShareCardData::fromState(const AppState& state, const QString& today)
{
    ShareCardData data;
    data.todayDone = state.todayDone();
    data.dailyGoal = state.config().dailyGoal;
    data.todayWorkMinutes = state.todayWorkMinutes();
    data.weekData = state.weekData();
    data.dateString = today;
    copyLiveFigures(data, state);
    return data;
}

ShareCardData ShareCardData::forDate(const QString& dayKey, qint64 goal, const AppState& state,
                                     const Database& db)
{
    ShareCardData data;
    const QDate date = QDate::fromString(dayKey, QStringLiteral("yyyy-MM-dd"));
    // A key that does not parse as a date leaves the week strip ending on the store clock's now.
    // The day's counts below still look up the raw key.
    const QDateTime reference = date.isValid() ? date.startOfDay() : db.clock().now();
    data.todayDone = db.recordCount(dayKey);
    data.todayWorkMinutes = db.workMinutesForDate(dayKey);
    data.weekData = db.recent7DaysCountsEndingOn(reference);
    data.dailyGoal = goal;
    data.dateString = dayKey;
    copyLiveFigures(data, state);
    return data;
}

std::optional<Badge> ShareCardData::earnedStreakBadge(qint64 maxStreak)
{
    const QList<Badge>& badges = allBadges();
    const auto found = std::find_if(badges.rbegin(), badges.rend(),
                                    [maxStreak](const Badge& badge) { return badge.days <= maxStreak; });
    if (found == badges.rend())
        return std::nullopt;
    return *found;
}

std::optional<Badge> ShareCardData::nextStreakBadge(qint64 maxStreak)
{
    const QList<Badge>& badges = allBadges();
    const auto found = std::find_if(badges.begin(), badges.end(),
                                    [maxStreak](const Badge& badge) { return badge.days > maxStreak; });
    if (found == badges.end())
        return std::nullopt;
    return *found;
}
