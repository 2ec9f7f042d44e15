/*
 * Pure rules behind the month sheet. monthCells lays out a month's grid. availableYears,
 * clampMonthToYear and shiftMonth keep navigation within the years the schedule holds. dayStyle
 * combines a day's kind, whether the schedule lists it, its name and the selection into one style
 * with localized texts.
 */
#include "calendar/HolidaySheetRules.h"

#include "calendar/WorkDayCalendar.h"
#include "model/AppConfig.h"
#include "model/L.h"

#include <QLocale>

QList<HolidaySheetRules::MonthCell> HolidaySheetRules::monthCells(int year, int month)
{
    // An impossible month, such as month 13, gives an invalid date and so an empty list.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    QList<MonthCell> cells;
    // Qt counts Monday 1 .. Sunday 7; the sheet's weeks start on Sunday.
    const int leading = first.dayOfWeek() % 7;
    // A month starting on a Wednesday (Qt 3) gets 3 blanks; one starting on a Sunday (7 % 7 = 0)
    // gets none.
    for (int i = 0; i < leading; ++i)
        cells.append(MonthCell{static_cast<int>(cells.size()), std::nullopt});
    for (int day = 1; day <= first.daysInMonth(); ++day)
        cells.append(MonthCell{static_cast<int>(cells.size()), QDate(year, month, day)});
    // February 2026 starts on a Sunday and has 28 days, so it needs no trailing blanks. A 31-day
    // month starting on a Saturday has 6 + 31 = 37 cells and is padded to 42.
    while (cells.size() % 7 != 0)
        cells.append(MonthCell{static_cast<int>(cells.size()), std::nullopt});
    return cells;
}

QList<int> HolidaySheetRules::availableYears(const AppConfig& config, int currentYear)
{
    const QList<int> years = WorkDayCalendar::holidayCalendarYears(config);
    // The fallback keeps navigation possible when the schedule is empty.
    return years.isEmpty() ? QList<int>{currentYear, currentYear + 1} : years;
}

int HolidaySheetRules::clampMonthToYear(int year, const QList<int>& years)
{
    // An empty list accepts any year.
    if (years.isEmpty() || years.contains(year))
        return year;
    return years.first();
}

HolidaySheetRules::YearMonth HolidaySheetRules::shiftMonth(YearMonth from, int n, const QList<int>& years)
{
    const QDate first(from.year, from.month, 1);
    // An invalid start or result leaves the month unchanged.
    if (!first.isValid())
        return from;
    const QDate moved = first.addMonths(n);
    if (!moved.isValid())
        return from;
    YearMonth to{moved.year(), moved.month()};
    // Only a change of year is checked. December 2025 + 1 with years {2025} clamps to January
    // 2025, and moving inside an unlisted year is left alone.
    if (to.year != from.year)
        to.year = clampMonthToYear(to.year, years);
    return to;
}

HolidaySheetRules::DayStyle HolidaySheetRules::dayStyle(const AppConfig& config, const QDate& date,
                                                        const std::optional<QDate>& selected)
{
    DayStyle style;
    const QString key = WorkDayCalendar::dateKey(date);
    style.kind = WorkDayCalendar::holidayDayKind(config, date);
    // Listed means present in the stored schedule, whether or not sync is on.
    style.inSchedule = !config.holidayCalendar.isEmpty() && config.holidayCalendar.contains(key);
    style.name = config.holidayCalendarNames.value(key);
    style.selected = selected && *selected == date;
    style.bold = style.inSchedule;
    style.dot = style.inSchedule && !style.name.isEmpty();
    style.secondaryText = !style.inSchedule && style.kind == HolidayDayKind::dayOff;

    // Selection wins over listing, and listing wins over the weekday kinds. An unlisted day can
    // only be workday or dayOff here, because holidayDayKind gives the other two kinds only for
    // listed days.
    if (style.selected) {
        style.fill = Fill::kind;
        style.fillOpacity = 0.35;
    } else if (style.inSchedule) {
        style.fill = Fill::kind;
        style.fillOpacity = 0.22;
    } else if (style.kind == HolidayDayKind::dayOff) {
        style.fill = Fill::secondary;
        style.fillOpacity = 0.06;
    } else if (style.kind == HolidayDayKind::workday) {
        style.fill = Fill::green;
        style.fillOpacity = 0.08;
    }

    style.label = HolidayDayKinds::label(style.kind);
    style.workdayNote = HolidayDayKinds::isWorkDay(style.kind)
                            ? L::pick(QStringLiteral("计入工作日"), QStringLiteral("Counts as workday"))
                            : L::pick(QStringLiteral("不计入工作日"), QStringLiteral("Not a workday"));
    style.source = style.inSchedule
                       ? L::pick(QStringLiteral("国务院安排"), QStringLiteral("Official schedule"))
                       : L::pick(QStringLiteral("按星期设置"), QStringLiteral("By weekday setting"));
    QStringList parts{style.label};
    if (!style.name.isEmpty())
        parts.append(style.name);
    parts.append(style.workdayNote);
    // An unnamed listed holiday gives "Holiday off · Not a workday".
    style.helpText = parts.join(QStringLiteral(" \u00B7 "));
    return style;
}

QStringList HolidaySheetRules::weekdayHeader()
{
    // The order matches monthCells' Sunday-first columns.
    if (L::isChinese())
        return {QStringLiteral("日"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六")};
    return {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
}

QString HolidaySheetRules::yearEntry(int year)
{
    return QString::number(year) + (L::isChinese() ? QStringLiteral("年") : QString());
}

QString HolidaySheetRules::fullDate(const QDate& date)
{
    // Fixed locales make the date follow the interface language rather than the system locale.
    if (L::isChinese())
        return QLocale(QLocale::Chinese, QLocale::China).toString(date, QLocale::LongFormat);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QLocale::LongFormat);
}
