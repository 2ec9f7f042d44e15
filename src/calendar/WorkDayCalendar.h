#pragma once

#include "calendar/HolidayDayKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

struct AppConfig;

// Decides whether the day an instant falls on is a work day. The official holiday
// schedule is a mainland-China one, so its day keys are Asia/Shanghai dates wherever
// the computer is; without it, the user's own weekday decides.
class WorkDayCalendar final {
public:
    WorkDayCalendar() = delete;

    // "Asia/Shanghai" (a fixed UTC+8 should the zone database lack it).
    static QTimeZone chinaTimeZone();

    // "yyyy-MM-dd" of the instant's date in `timeZone`, ASCII digits; empty for an invalid instant.
    static QString dateKey(const QDateTime& instant, const QTimeZone& timeZone);
    // 1 Sunday .. 7 Saturday in `timeZone`; 0 for an invalid instant.
    static int weekday(const QDateTime& instant, const QTimeZone& timeZone);
    // The year already begun in Asia/Shanghai.
    static int chinaYear(const QDateTime& instant);

    // With holiday sync on, a day the stored schedule lists is a holiday or a make-up
    // work day, and every other day follows the work weekdays as counted in
    // Asia/Shanghai. With sync off the schedule is ignored and the weekday is the
    // user's own, in `localZone`.
    static HolidayDayKind holidayDayKind(const AppConfig& config, const QDateTime& instant,
                                         const QTimeZone& localZone);
    // The same in the computer's own zone.
    static HolidayDayKind holidayDayKind(const AppConfig& config, const QDateTime& instant);
    // A calendar day itself, as a month sheet shows it: its own key and its own weekday,
    // whatever zone the computer is in.
    static HolidayDayKind holidayDayKind(const AppConfig& config, const QDate& date);
    // "yyyy-MM-dd" of a calendar day, ASCII digits; empty for an invalid date.
    static QString dateKey(const QDate& date);

    // The distinct years, ascending, that the keys of the stored schedule begin with;
    // keys whose first four characters are not a decimal number are left out.
    static QList<int> holidayCalendarYears(const AppConfig& config);

    // An instant as ISO 8601 in UTC to the second ("2025-03-01T08:05:09Z"), and back.
    static QString iso8601(const QDateTime& instant);
    static std::optional<QDateTime> fromIso8601(const QString& text);
};
