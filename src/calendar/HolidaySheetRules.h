#pragma once

#include "calendar/HolidayDayKind.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppConfig;

// What the holiday calendar sheet shows, decided without any widget: the cells of a
// month, moving between months within the years held, and each day's look and texts.
// Every date here is an Asia/Shanghai calendar day.
class HolidaySheetRules final {
public:
    HolidaySheetRules() = delete;

    struct MonthCell {
        int id = 0;
        // None for a blank before the first or after the last day.
        std::optional<QDate> date;
        bool operator==(const MonthCell&) const = default;
    };

    struct YearMonth {
        int year = 0;
        int month = 1;
        bool operator==(const YearMonth&) const = default;
    };

    // How a day cell's background is filled.
    enum class Fill {
        none,
        // The kind's colour at `fillOpacity`.
        kind,
        // The secondary text colour at `fillOpacity`.
        secondary,
        // Green at `fillOpacity`.
        green,
    };

    struct DayStyle {
        HolidayDayKind kind = HolidayDayKind::workday;
        // The stored schedule lists the day (whether or not sync is on).
        bool inSchedule = false;
        bool selected = false;
        // Bold number; a dot in the kind's colour when the day also has a name.
        bool bold = false;
        bool dot = false;
        // The number in the secondary colour (an unlisted day off).
        bool secondaryText = false;
        Fill fill = Fill::none;
        double fillOpacity = 0.0;
        QString name;
        QString label;
        // "Counts as workday" / "Not a workday".
        QString workdayNote;
        // "Official schedule" / "By weekday setting".
        QString source;
        // Label, name and note joined by " · ".
        QString helpText;
    };

    // Sunday-first weeks: blanks before the first day, then each day, then blanks to a
    // whole number of weeks (28, 35 or 42 cells). Empty for an impossible month.
    static QList<MonthCell> monthCells(int year, int month);
    // The years the stored schedule holds, else this year and the next.
    static QList<int> availableYears(const AppConfig& config, int currentYear);
    // `year` when it is available, else the first available year.
    static int clampMonthToYear(int year, const QList<int>& years);
    // `n` months on; a change of year keeps to the available years.
    static YearMonth shiftMonth(YearMonth from, int n, const QList<int>& years);

    static DayStyle dayStyle(const AppConfig& config, const QDate& date,
                             const std::optional<QDate>& selected);

    // In the current interface language.
    static QStringList weekdayHeader();
    static QString yearEntry(int year);
    static QString fullDate(const QDate& date);
};
