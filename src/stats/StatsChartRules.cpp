/*
 * Pure functions that turn day series and the daily goal into chart scales, bar heights, tints,
 * header text and day labels, keeping no state of their own. Day keys are parsed by splitting on
 * '-', and each label function falls back to the key itself (or to empty text in heatDay) when the
 * pieces do not read as numbers. Divisors are raised to at least 1, so heights and ratios never
 * divide by zero.
 */
#include "stats/StatsChartRules.h"

#include "model/L.h"

#include <QStringList>

#include <algorithm>

namespace {

// Month and day validity are kept apart because shortDay and heatDay need only a readable day.
struct DayParts {
    bool monthOk = false;
    bool dayOk = false;
    int month = 0;
    int day = 0;
    bool ok() const { return monthOk && dayOk; }
};

// The month and day of a three-piece day key, when both are decimal numbers.
DayParts parts(const QString& dayKey)
{
    // Empty pieces are dropped, so a doubled dash still yields three pieces. The first piece is
    // never checked.
    const QStringList pieces = dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return {};
    bool monthOk = false;
    bool dayOk = false;
    // The parse is base 10, so a leading zero reads as decimal: "05" gives 5.
    const int month = pieces.at(1).toInt(&monthOk, 10);
    const int day = pieces.at(2).toInt(&dayOk, 10);
    return {monthOk, dayOk, month, day};
}

} // namespace

double StatsChartRules::weekScale(const DaySeries& days, qint64 goal)
{
    qint64 largest = 1;
    if (!days.isEmpty()) {
        // The largest value replaces the starting 1 even when it is 0. Taking the maximum with the
        // goal keeps the goal level inside the scale: values 3, 8 and 5 with a goal of 10 give a
        // scale of 10.
        largest = std::max_element(days.begin(), days.end(), [](const DayValue& a, const DayValue& b) {
                      return a.value < b.value;
                  })->value;
    }
    return std::max(double(largest), double(goal));
}

double StatsChartRules::weekBarHeight(qint64 count, double scale)
{
    if (count <= 0)
        return 4;
    // The height is the count as a percentage of the scale, floored at 14 so that any positive
    // count stays visible. For example, 2 of 10 gives 20, while 1 of 20 gives 5 and is raised to
    // 14.
    return std::max(double(count) / std::max(scale, 1.0) * 100.0, 14.0);
}

Tint StatsChartRules::weekBarTint(qint64 count, qint64 goal)
{
    if (count == 0)
        return {NamedColor::gray, 0.12};
    // With a goal of 0, any nonzero count reaches full green.
    if (count < goal)
        return {NamedColor::green, 0.35};
    return {NamedColor::green, 1.0};
}

StatsChartRules::CountLabel StatsChartRules::weekCountLabel(qint64 count, qint64 goal)
{
    if (count < 1)
        return CountLabel::blank;
    return count < goal ? CountLabel::secondary : CountLabel::green;
}

qint64 StatsChartRules::seriesSum(const DaySeries& days)
{
    qint64 sum = 0;
    for (const DayValue& day : days)
        sum += day.value;
    return sum;
}

double StatsChartRules::heatRatio(qint64 count, qint64 goal)
{
    // For example, 3 of 4 gives 0.75, which heatTint paints as green at 0.55. The legend ratios
    // 0.5 and 0.75 therefore share a swatch colour.
    return double(count) / double(std::max<qint64>(goal, 1));
}

Tint StatsChartRules::heatTint(double ratio)
{
    if (ratio <= 0)
        return {NamedColor::gray, 0.1};
    if (ratio < 0.5)
        return {NamedColor::green, 0.3};
    if (ratio < 1)
        return {NamedColor::green, 0.55};
    return {NamedColor::green, 1.0};
}

double StatsChartRules::workScale(const DaySeries& minutes)
{
    // Starting at 1 gives an empty or all-zero series a scale of 1.
    qint64 largest = 1;
    for (const DayValue& day : minutes)
        largest = std::max(largest, day.value);
    return double(largest);
}

double StatsChartRules::workBarHeight(qint64 minutes, double scale, double availableHeight)
{
    if (minutes <= 0)
        return 3;
    // A bar at the scale fills 90% of the available height. With 100 available, 30 of 60 minutes
    // gives 45, floored at 6.
    return std::max(availableHeight * double(minutes) / std::max(scale, 1.0) * 0.9, 6.0);
}

Tint StatsChartRules::workBarTint(qint64 minutes, bool selected)
{
    if (selected)
        return minutes < 1 ? Tint{NamedColor::gray, 0.2} : Tint{NamedColor::blue, 0.9};
    return minutes < 1 ? Tint{NamedColor::gray, 0.12} : Tint{NamedColor::blue, 0.6};
}

std::optional<int> StatsChartRules::selectAfterTap(std::optional<int> selected, int index)
{
    // The equality holds only when a selection exists and it is this index.
    if (selected == index)
        return std::nullopt;
    return index;
}

StatsChartRules::WorkHeader StatsChartRules::workHeader(const DaySeries& minutes, std::optional<int> selected)
{
    // The selected day is shown only when its index lies inside the series and it has minutes;
    // otherwise the header falls back to the total.
    if (selected && *selected >= 0 && *selected < minutes.size() && minutes.at(*selected).value > 0) {
        const DayValue& day = minutes.at(*selected);
        return {true, L::formatWorkTime(day.value), longDate(day.date)};
    }
    return {false, L::pick(QStringLiteral("合计"), QStringLiteral("Total")),
            L::formatWorkTime(seriesSum(minutes))};
}

QString StatsChartRules::shortDay(const QString& dayKey)
{
    const DayParts p = parts(dayKey);
    return p.dayOk ? L::dayLabel(p.day) : dayKey;
}

QString StatsChartRules::heatDay(const QString& dayKey)
{
    const DayParts p = parts(dayKey);
    return p.dayOk ? QString::number(p.day) : QString();
}

QString StatsChartRules::shortDate(const QString& dayKey)
{
    const DayParts p = parts(dayKey);
    return p.ok() ? QStringLiteral("%1/%2").arg(p.month).arg(p.day) : dayKey;
}

QString StatsChartRules::longDate(const QString& dayKey)
{
    const DayParts p = parts(dayKey);
    if (!p.ok())
        return dayKey;
    // The Chinese form has no leading space and the English form has one, so the text can follow a
    // number directly, as in workHelp and the best-day row.
    return L::pick(QStringLiteral("（%1月%2日）").arg(p.month).arg(p.day),
                   QStringLiteral(" (%1/%2)").arg(p.month).arg(p.day));
}

QString StatsChartRules::heatHelp(const DayValue& day)
{
    return shortDate(day.date) + QStringLiteral(": ") + QString::number(day.value);
}

QString StatsChartRules::workHelp(const DayValue& day)
{
    return L::formatWorkTime(day.value) + longDate(day.date);
}
