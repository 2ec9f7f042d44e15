#include "calendar/WorkDayCalendar.h"

#include "model/AppConfig.h"
#include "model/DecimalText.h"

#include <set>

QTimeZone WorkDayCalendar::chinaTimeZone()
{
    // Mainland China has kept UTC+8 without daylight saving since 1991.
    static const QTimeZone zone = [] {
        QTimeZone shanghai(QByteArrayLiteral("Asia/Shanghai"));
        return shanghai.isValid() ? shanghai : QTimeZone(8 * 3600);
    }();
    return zone;
}

QString WorkDayCalendar::dateKey(const QDateTime& instant, const QTimeZone& timeZone)
{
    if (!instant.isValid())
        return {};
    return dateKey(instant.toTimeZone(timeZone).date());
}

int WorkDayCalendar::weekday(const QDateTime& instant, const QTimeZone& timeZone)
{
    if (!instant.isValid())
        return 0;
    // Qt counts Monday 1 .. Sunday 7; we count Sunday 1 .. Saturday 7.
    return instant.toTimeZone(timeZone).date().dayOfWeek() % 7 + 1;
}

int WorkDayCalendar::chinaYear(const QDateTime& instant)
{
    return instant.toTimeZone(chinaTimeZone()).date().year();
}

HolidayDayKind WorkDayCalendar::holidayDayKind(const AppConfig& config, const QDateTime& instant,
                                               const QTimeZone& localZone)
{
    // A user west of UTC+8 must not lose Friday afternoon to the Shanghai Saturday: the
    // weekday is the user's own unless they follow the official schedule.
    if (config.holidaySyncEnabled)
        return holidayDayKind(config, instant.toTimeZone(chinaTimeZone()).date());
    return config.workDays.contains(weekday(instant, localZone)) ? HolidayDayKind::workday
                                                                 : HolidayDayKind::dayOff;
}

HolidayDayKind WorkDayCalendar::holidayDayKind(const AppConfig& config, const QDateTime& instant)
{
    if (config.holidaySyncEnabled)
        return holidayDayKind(config, instant.toTimeZone(chinaTimeZone()).date());
    // Local time straight from the system: no zone object to build on every call.
    const QDate local = instant.isValid() ? instant.toLocalTime().date() : QDate();
    const int dayOfWeek = local.isValid() ? local.dayOfWeek() % 7 + 1 : 0;
    return config.workDays.contains(dayOfWeek) ? HolidayDayKind::workday : HolidayDayKind::dayOff;
}

HolidayDayKind WorkDayCalendar::holidayDayKind(const AppConfig& config, const QDate& date)
{
    if (config.holidaySyncEnabled) {
        const auto listed = config.holidayCalendar.constFind(dateKey(date));
        if (listed != config.holidayCalendar.constEnd())
            return listed.value() ? HolidayDayKind::makeupWorkday : HolidayDayKind::holidayOff;
    }
    const int dayOfWeek = date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
    return config.workDays.contains(dayOfWeek) ? HolidayDayKind::workday : HolidayDayKind::dayOff;
}

QString WorkDayCalendar::dateKey(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QList<int> WorkDayCalendar::holidayCalendarYears(const AppConfig& config)
{
    std::set<int> years;
    for (auto it = config.holidayCalendar.cbegin(); it != config.holidayCalendar.cend(); ++it) {
        const QString& key = it.key();
        if (key.size() < 4)
            continue;
        if (const auto year = DecimalText::toInt64(QStringView(key).first(4)))
            years.insert(static_cast<int>(*year));
    }
    return QList<int>(years.cbegin(), years.cend());
}

QString WorkDayCalendar::iso8601(const QDateTime& instant)
{
    return instant.toUTC().toString(Qt::ISODate);
}

std::optional<QDateTime> WorkDayCalendar::fromIso8601(const QString& text)
{
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODate);
    // Without a zone the text would be read as local time; such a text is not ours.
    if (!instant.isValid() || instant.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return instant.toUTC();
}
