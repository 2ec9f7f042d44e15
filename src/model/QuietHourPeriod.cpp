/*
 * Reads the "HH:mm" texts of a quiet period and answers two questions from them: whether an
 * instant lies inside the period, and when it next starts or ends. Both go through parseClockTime,
 * but only nextOccurrence limits the hour to 0..23 and the minute to 0..59, while isActive takes
 * whatever minuteOfDay computes. localInstant turns a date and a time of day into a local instant
 * across clock changes. The JSON readers reject a malformed shape outright but give a fresh id
 * where the stored one is unusable.
 */
#include "model/QuietHourPeriod.h"

#include "model/DecimalText.h"

#include <QRegularExpression>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct ClockTime {
    qint64 hour = 0;
    qint64 minute = 0;
};

// Pieces that DecimalText::toInt64 gives nothing for are dropped rather than failing the parse,
// and the split skips empty pieces, so "08::30" reads as 8 and 30, while "1:2:3" has three numbers
// and gives none.
std::optional<ClockTime> parseClockTime(const QString& text)
{
    QList<qint64> numbers;
    for (const QString& piece : text.split(u':', Qt::SkipEmptyParts)) {
        if (const auto number = DecimalText::toInt64(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return ClockTime{numbers.at(0), numbers.at(1)};
}

// The local instant of `date` at hh:mm. A wall time skipped by a clock change gives
// the first existing minute after it; one that occurs twice gives its first occurrence.
std::optional<QDateTime> localInstant(QDate date, int hour, int minute)
{
    // When the wall time exists, stepping back an hour or half an hour and finding the same date
    // and time means it occurs twice, and the earlier occurrence is returned.
    const QTime wanted(hour, minute);
    const QDateTime direct(date, wanted, Qt::LocalTime);
    if (direct.isValid() && direct.time() == wanted) {
        for (const int back : {3600, 1800}) {
            const QDateTime earlier = direct.addSecs(-back);
            if (earlier.date() == date && earlier.time() == wanted)
                return earlier;
        }
        return direct;
    }
    // The wall time was skipped: the scan moves one minute at a time to the first existing minute,
    // so 02:30 on a day that jumps from 02:00 to 03:00 gives 03:00; none when no minute remains
    // before midnight.
    for (int minuteOfDay = hour * 60 + minute + 1; minuteOfDay < 24 * 60; ++minuteOfDay) {
        const QTime later(minuteOfDay / 60, minuteOfDay % 60);
        const QDateTime candidate(date, later, Qt::LocalTime);
        if (candidate.isValid() && candidate.time() == later)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QDateTime> nextOccurrence(const QString& text, const QDateTime& from)
{
    const auto time = parseClockTime(text);
    if (!time || time->hour < 0 || time->hour > 23 || time->minute < 0 || time->minute > 59)
        return std::nullopt;
    const QDate day = from.toLocalTime().date();
    const int hour = static_cast<int>(time->hour);
    const int minute = static_cast<int>(time->minute);
    const auto sameDay = localInstant(day, hour, minute);
    if (!sameDay)
        return std::nullopt;
    // Strictly after: with start "07:00", a `from` of exactly 07:00 gives tomorrow's 07:00, just
    // as a `from` of 08:15 does.
    if (*sameDay > from)
        return sameDay;
    return localInstant(day.addDays(1), hour, minute);
}

bool isStandardUuidText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

std::optional<qint64> QuietHourPeriod::minuteOfDay(const QString& text)
{
    const auto time = parseClockTime(text);
    if (!time)
        return std::nullopt;
    qint64 minutes = 0;
    if (qMulOverflow(time->hour, qint64{60}, &minutes) || qAddOverflow(minutes, time->minute, &minutes))
        return std::nullopt;
    return minutes;
}

int QuietHourPeriod::weekdayNumber(const QDateTime& instant)
{
    // Qt counts Monday 1 .. Sunday 7; stored weekdays count Sunday 1 .. Saturday 7.
    return instant.toLocalTime().date().dayOfWeek() % 7 + 1;
}

bool QuietHourPeriod::isActive(const QDateTime& instant) const
{
    if (weekdays && !weekdays->isEmpty() && !weekdays->contains(weekdayNumber(instant)))
        return false;
    const QTime local = instant.toLocalTime().time();
    const qint64 now = local.hour() * 60 + local.minute();
    const auto s = minuteOfDay(start);
    const auto e = minuteOfDay(end);
    if (!s || !e)
        return false;
    // An end before the start wraps midnight: 22:00 to 06:00 is 1320 to 360, so 23:30 (1410) and
    // 05:59 (359) are inside and 06:00 is not. Equal start and end fall to the line below and are
    // never active.
    if (*e < *s)
        return now >= *s || now < *e;
    return now >= *s && now < *e;
}

std::optional<QDateTime> QuietHourPeriod::startDate(const QDateTime& from) const
{
    return nextOccurrence(start, from);
}

std::optional<QDateTime> QuietHourPeriod::endDate(const QDateTime& from) const
{
    return nextOccurrence(end, from);
}

QJsonObject QuietHourPeriod::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("start"), start);
    object.insert(QStringLiteral("end"), end);
    // Absent weekdays leave out the key, while an empty set writes an empty array, so the two stay
    // distinct when read back; sorting keeps the output stable.
    if (weekdays) {
        QList<int> days = weekdays->values();
        std::sort(days.begin(), days.end());
        QJsonArray array;
        for (const int day : days)
            array.append(day);
        object.insert(QStringLiteral("weekdays"), array);
    }
    return object;
}

std::optional<QuietHourPeriod> QuietHourPeriod::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue startValue = object.value(QStringLiteral("start"));
    const QJsonValue endValue = object.value(QStringLiteral("end"));
    if (!startValue.isString() || !endValue.isString())
        return std::nullopt;

    QuietHourPeriod period;
    period.start = startValue.toString();
    period.end = endValue.toString();

    const QJsonValue idValue = object.value(QStringLiteral("id"));
    if (idValue.isString() && isStandardUuidText(idValue.toString()))
        period.id = QUuid::fromString(idValue.toString());

    const QJsonValue weekdaysValue = object.value(QStringLiteral("weekdays"));
    if (weekdaysValue.isUndefined() || weekdaysValue.isNull())
        return period;
    if (!weekdaysValue.isArray())
        return std::nullopt;
    QSet<int> days;
    for (const QJsonValue day : weekdaysValue.toArray()) {
        const double number = day.toDouble();
        // Each day must be a JSON number with no fraction and a magnitude of at most 2147483647,
        // so the int cast holds; values outside 1..7 are kept, and duplicates fold into the set.
        if (!day.isDouble() || std::trunc(number) != number || std::abs(number) > 2147483647.0)
            return std::nullopt;
        days.insert(static_cast<int>(number));
    }
    // Constructed in place: assigning into the empty optional makes GCC at -Os take the
    // set it never had for one that may be read uninitialised.
    period.weekdays.emplace(std::move(days));
    return period;
}

QJsonArray QuietHourPeriod::listToJson(const QList<QuietHourPeriod>& periods)
{
    QJsonArray array;
    for (const QuietHourPeriod& period : periods)
        array.append(period.toJson());
    return array;
}

std::optional<QList<QuietHourPeriod>> QuietHourPeriod::listFromJson(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QuietHourPeriod> periods;
    for (const QJsonValue element : value.toArray()) {
        auto period = QuietHourPeriod::fromJson(element);
        if (!period)
            return std::nullopt;
        periods.append(*period);
    }
    return periods;
}
