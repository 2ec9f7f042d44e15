/*
 * Turns the three counters into the badge wall's data. section() walks a badge list in order,
 * marking each badge earned or not, computing its ring fraction and localised texts, and counting
 * the earned ones. build() fills the streak and total sections, adds up their earned counts and
 * chooses the single next goal from the first unreached badge of each list.
 */
#include "stats/BadgeWallModel.h"

#include "model/L.h"

#include <algorithm>

namespace {

BadgeWallModel::Section section(const QList<Badge>& badges, qint64 earnedBy, qint64 current, bool isTotal)
{
    BadgeWallModel::Section result;
    for (const Badge& badge : badges) {
        const int days = int(badge.days);
        BadgeWallModel::Cell cell;
        cell.badge = badge;
        // Earned is judged against earnedBy (the longest streak for streak badges), but progress
        // is judged against current, so a badge can be unearned with a fraction drawn from the
        // current streak.
        cell.earned = earnedBy >= badge.days;
        // For example a 30-day badge with current 6 gives 0.2; the clamp keeps the fraction at or
        // below 1.
        cell.progress = cell.earned ? 1.0 : std::min(double(current) / double(badge.days), 1.0);
        cell.name = isTotal ? L::totalBadgeName(days) : L::badgeName(days);
        cell.description = isTotal ? L::totalBadgeDesc(days) : L::badgeDesc(days);
        if (cell.earned)
            ++result.earnedCount;
        result.cells.append(cell);
    }
    // Shown as earned over the list's size, for example "3/11".
    result.countText = QStringLiteral("%1/%2").arg(result.earnedCount).arg(badges.size());
    return result;
}

std::optional<Badge> firstAbove(const QList<Badge>& badges, qint64 value)
{
    // Returns the first badge in list order whose threshold is above the value.
    const auto found = std::find_if(badges.begin(), badges.end(),
                                    [value](const Badge& badge) { return value < badge.days; });
    if (found == badges.end())
        return std::nullopt;
    return *found;
}

} // namespace

BadgeWallModel BadgeWallModel::build(qint64 maxStreak, qint64 currentStreak, qint64 totalCount)
{
    BadgeWallModel model;
    model.streak = section(allBadges(), maxStreak, currentStreak, false);
    model.streak.title = L::pick(QStringLiteral("连续徽章"), QStringLiteral("Streak Badges"));
    model.streak.symbol = QStringLiteral("flame.fill");
    // For total badges the same count both earns and measures progress.
    model.total = section(allTotalBadges(), totalCount, totalCount, true);
    model.total.title = L::pick(QStringLiteral("累计徽章"), QStringLiteral("Total Badges"));
    model.total.symbol = QStringLiteral("star.fill");
    model.earnedCount = model.streak.earnedCount + model.total.earnedCount;

    // The nearer goal wins; on equal distance the streak badge does. The next streak
    // badge is measured against the current streak, so it may be one already earned by
    // an earlier, longer streak.
    const std::optional<Badge> nextStreak = firstAbove(allBadges(), currentStreak);
    const std::optional<Badge> nextTotal = firstAbove(allTotalBadges(), totalCount);
    const qint64 streakRemaining = nextStreak ? nextStreak->days - currentStreak : 0;
    const qint64 totalRemaining = nextTotal ? nextTotal->days - totalCount : 0;
    // Example: current streak 5 with next 7 (2 left) and total 48 with next 50 (2 left) ties, so
    // the streak goal is chosen; with no next streak badge the total one is chosen, and with
    // neither, next stays empty.
    const bool chooseTotal = !nextStreak || (nextTotal && totalRemaining < streakRemaining);
    if (!chooseTotal) {
        // The fraction is clamped to at most 1.
        model.next = NextGoal{*nextStreak, currentStreak,
                              std::min(double(currentStreak) / double(nextStreak->days), 1.0),
                              L::daysToUnlock(int(streakRemaining))};
    } else if (nextTotal) {
        model.next =
            NextGoal{*nextTotal, totalCount, std::min(double(totalCount) / double(nextTotal->days), 1.0),
                     L::pick(QStringLiteral("再打卡 %1 次解锁新徽章").arg(totalRemaining),
                             QStringLiteral("%1 more check-ins to unlock a new badge").arg(totalRemaining))};
    }
    return model;
}

QString BadgeWallModel::headerTitle() const
{
    return L::pick(QStringLiteral("已获得徽章"), QStringLiteral("Badges Earned"));
}

QString BadgeWallModel::headerCount() const
{
    // The denominator is the fixed kBadgeTotal, not the length of the badge lists.
    return QStringLiteral("%1 / %2").arg(earnedCount).arg(kBadgeTotal);
}

double BadgeWallModel::headerFraction() const
{
    // The max with 1 keeps the division defined.
    return double(earnedCount) / double(std::max(kBadgeTotal, 1));
}

QString BadgeWallModel::nextGoalHeading()
{
    return L::pick(QStringLiteral("下一个目标"), QStringLiteral("Next Goal"));
}
