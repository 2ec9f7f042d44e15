/*
 * Turns ShareCardData into the strings, colours and bar cells the share card draws. build is the
 * entry point. It formats the header date, computes progress and whether the goal is reached, and
 * appends rows in a fixed order: work time, check-ins, total, then the next badge when there is
 * one. It then adds one cell per day of the week data and the earned-badge line. The date helpers
 * split day keys on dashes, and a key without exactly three parts falls back to the raw key or to
 * empty text.
 */
#include "stats/ShareCardModel.h"

#include "model/L.h"
#include "widgets/Palette.h"

#include <QStringList>

#include <algorithm>

namespace {

QString badgeName(const Badge& badge)
{
    // Total badges and streak badges are named by different lookups for the same number of days.
    return badge.isTotal ? L::totalBadgeName(int(badge.days)) : L::badgeName(int(badge.days));
}

int decimalOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Text that does not parse gives 0. monthAbbreviation turns that into empty text, and the
    // Chinese date prints it as 0.
    return ok ? value : 0;
}

} // namespace

ShareCardModel ShareCardModel::build(const ShareCardData& data)
{
    ShareCardModel model;
    model.data = data;
    model.headerDate = formatDisplayDate(data.dateString);
    model.progress =
        data.dailyGoal > 0 ? std::min(double(data.todayDone) / double(data.dailyGoal), 1.0) : 0.0;
    // With a goal of 0, the goal counts as reached even with no check-ins.
    model.goalReached = data.todayDone >= data.dailyGoal;
    model.caption = L::pick(QStringLiteral("今日休息次数"), QStringLiteral("Breaks Today"));
    if (model.goalReached) {
        model.statusEmoji = QStringLiteral("🎉");
        model.statusText =
            L::pick(QStringLiteral("今日目标已达成！"), QStringLiteral("Daily Goal Achieved!"));
    } else {
        model.statusEmoji = QStringLiteral("💪");
        model.statusText = L::pick(QStringLiteral("继续加油中..."), QStringLiteral("Keep going..."));
    }

    const QColor green = Palette::fixed(FixedColor::cardAccentGreen);
    model.rows.append({L::pick(QStringLiteral("今日工作时长"), QStringLiteral("Work Time Today")),
                       {},
                       {},
                       L::formatWorkTime(data.todayWorkMinutes),
                       Palette(true).color(NamedColor::blue)});
    const QString checkIns = QStringLiteral("%1 / %2").arg(data.todayDone).arg(data.dailyGoal);
    model.rows.append({L::pick(QStringLiteral("今日完成打卡"), QStringLiteral("Check-ins Today")),
                       {},
                       {},
                       L::pick(checkIns + QStringLiteral(" 次"), checkIns),
                       data.todayDone < data.dailyGoal ? Palette::fixed(FixedColor::cardWarmOrange) : green});
    model.rows.append({L::pick(QStringLiteral("累计打卡"), QStringLiteral("Total Check-ins")),
                       {},
                       {},
                       L::pick(QStringLiteral("%1 次"), QStringLiteral("%1 times")).arg(data.totalCount),
                       Palette::fixed(FixedColor::cardSoftCyan)});
    if (data.nextBadge) {
        const Badge& next = *data.nextBadge;
        // The days left are the badge's days minus the current streak; for example, a 30-day badge
        // with a streak of 12 shows 18.
        const qint64 remaining = next.days - data.currentStreak;
        Row row;
        // The Chinese row places its label text before the icon and the badge name after it. The
        // English row starts with the icon and ends its label with " in", so the label reads on
        // into the value's day count.
        if (L::isChinese()) {
            row.labelBefore = QStringLiteral("距离 ");
            row.emoji = next.icon;
            row.labelAfter = badgeName(next);
            row.value = QStringLiteral("还差 %1 天").arg(remaining);
        } else {
            row.emoji = next.icon;
            row.labelAfter = QStringLiteral(" ") + badgeName(next) + QStringLiteral(" in");
            row.value = QStringLiteral("%1 days").arg(remaining);
        }
        row.color = Palette::fixed(FixedColor::cardBadgeGold);
        model.rows.append(row);
    }

    model.weekTitle = L::pick(QStringLiteral("最近 7 天打卡"), QStringLiteral("Last 7 Days"));
    for (const DayValue& day : data.weekData)
        // A day's check-ins are rows of the store, so they fit an int.
        model.cells.append({int(day.value), shortDay(day.date), barFill(int(day.value), data.dailyGoal)});

    if (data.earnedBadge) {
        model.earnedEmoji = data.earnedBadge->icon;
        model.earnedText =
            L::pick(QStringLiteral("已获得："), QStringLiteral("Earned: ")) + badgeName(*data.earnedBadge);
    }
    model.subtitle = L::pick(QStringLiteral("憩标"), QStringLiteral("Pausewell"));
    return model;
}

QString ShareCardModel::formatDisplayDate(const QString& dayKey)
{
    // Empty pieces are dropped, so doubled or edge dashes do not make extra parts. Anything that
    // is not three parts is returned unchanged.
    const QStringList pieces = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return dayKey;
    const int month = decimalOrZero(pieces.at(1));
    const int day = decimalOrZero(pieces.at(2));
    if (L::isChinese())
        return QStringLiteral("%1年%2月%3日").arg(pieces.at(0)).arg(month).arg(day);
    return QStringLiteral("%1 %2, %3").arg(monthAbbreviation(month)).arg(day).arg(pieces.at(0));
}

QString ShareCardModel::shortDay(const QString& dayKey)
{
    const QStringList pieces = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return {};
    bool ok = false;
    const int day = pieces.at(2).toInt(&ok, 10);
    // The leading zero drops, so 07 shows as 7, and a day that is not a number gives empty text.
    return ok ? QString::number(day) : QString();
}

QString ShareCardModel::monthAbbreviation(int month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Only the program's own day keys reach here, but a stray number must not index past
    // the table.
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

ShareCardModel::CellFill ShareCardModel::barFill(int count, qint64 goal)
{
    if (count == 0)
        return CellFill::clear;
    // A goal below 1 counts as 1, so any nonzero count then fills the bar fully.
    const double ratio = double(count) / double(std::max<qint64>(goal, 1));
    // With a goal of 8, counts of 8 or more are full, 4 to 7 are half, and 1 to 3 are faint.
    if (ratio >= 1)
        return CellFill::full;
    if (ratio >= 0.5)
        return CellFill::half;
    return CellFill::faint;
}
