#pragma once

#include "model/Badge.h"
#include "widgets/Palette.h"

#include <QList>
#include <QString>

#include <optional>

// The decisions of the panel's statistics strip: the day tiles' colours and labels, the
// skip counter's colour and the next streak badge.
class StatsStripRules final {
public:
    StatsStripRules() = delete;

    // A day's tile against the daily goal (a goal below 1 counts as 1).
    static Tint pixelColor(int count, int goal);
    // The day of the month of a "yyyy-MM-dd" key without leading zeros; empty for any
    // other key.
    static QString shortDay(const QString& dayKey);
    // Full red from three skips on, softer below.
    static Tint skipColor(int skipCount);

    struct NextBadge {
        Badge badge;
        // Days still missing, counted from the current streak; absent when every badge is
        // earned and `badge` is the highest one reached.
        std::optional<qint64> remainingDays;
    };
    // The first badge beyond the best streak, or the last one reached when none is left;
    // absent only for an empty table.
    static std::optional<NextBadge> nextBadge(const QList<Badge>& badges, int maxStreak, int currentStreak);
};
