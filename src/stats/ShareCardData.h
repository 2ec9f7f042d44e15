#pragma once

#include "model/Badge.h"
#include "store/DayValue.h"

#include <QString>

#include <optional>

class AppState;
class Database;

// One day's achievement card as values: that day's check-ins against the goal, its work
// minutes and the seven days ending on it, with the live streaks, total and the streak
// badges they reach.
struct ShareCardData {
    qint64 todayDone = 0;
    qint64 dailyGoal = 0;
    qint64 currentStreak = 0;
    qint64 maxStreak = 0;
    qint64 totalCount = 0;
    qint64 todayWorkMinutes = 0;
    DaySeries weekData;
    std::optional<Badge> earnedBadge;
    std::optional<Badge> nextBadge;
    QString dateString;

    // Today's card from the state's live values; `today` is today's day key.
    static ShareCardData fromState(const AppState& state, const QString& today);
    // The card of `dayKey` measured against `goal`, read from the store; the streaks and
    // the total stay the live ones. A key that does not read as a date still looks up its
    // counts by text, and its week strip ends on the store's today.
    static ShareCardData forDate(const QString& dayKey, qint64 goal, const AppState& state,
                                 const Database& db);

    // The highest streak badge `maxStreak` reached, and the first beyond it.
    static std::optional<Badge> earnedStreakBadge(qint64 maxStreak);
    static std::optional<Badge> nextStreakBadge(qint64 maxStreak);
};
