/*
 * Pure helpers for the panel's statistics strip, which turn counts, day keys and a badge table
 * into tints, labels and the next badge, with no state of their own.
 */
#include "shell/StatsStripRules.h"

#include <QRegularExpression>

Tint StatsStripRules::pixelColor(int count, int goal)
{
    if (count == 0)
        return {NamedColor::gray, 0.15};
    // A goal below 2 divides by 1: any positive count then fills the tile; with goal 4, a count of
    // 2 gives 0.5, so green at 0.55.
    const double ratio = static_cast<double>(count) / (goal >= 2 ? goal : 1);
    if (ratio >= 1.0)
        return {NamedColor::green, 1.0};
    if (ratio >= 0.5)
        return {NamedColor::green, 0.55};
    return {NamedColor::green, 0.3};
}

QString StatsStripRules::shortDay(const QString& dayKey)
{
    // Splits on dashes, dropping empty pieces.
    const QStringList pieces = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return {};
    // Also rejects a "+7" day; toLongLong then drops leading zeros, so a piece "07" gives "7".
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(pieces[2]).hasMatch())
        return {};
    bool ok = false;
    const qlonglong day = pieces[2].toLongLong(&ok);
    return ok ? QString::number(day) : QString();
}

Tint StatsStripRules::skipColor(int skipCount)
{
    return {NamedColor::red, skipCount >= 3 ? 1.0 : 0.6};
}

std::optional<StatsStripRules::NextBadge> StatsStripRules::nextBadge(const QList<Badge>& badges,
                                                                     int maxStreak, int currentStreak)
{
    // With badges 3, 7 and 14 days, best streak 5 and current streak 2, this yields the 7-day
    // badge and 5 days remaining.
    for (const Badge& badge : badges) {
        if (badge.days > maxStreak)
            return NextBadge{badge, badge.days - currentStreak};
    }
    // Searched from the end, so the last entry that the best streak reaches is returned.
    for (auto it = badges.crbegin(); it != badges.crend(); ++it) {
        if (it->days <= maxStreak)
            return NextBadge{*it, std::nullopt};
    }
    return std::nullopt;
}
