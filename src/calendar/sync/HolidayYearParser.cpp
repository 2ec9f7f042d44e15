/*
 * Turns one year's JSON answer into a Result of workday flags and names keyed by date. A malformed
 * shape anywhere gives unreadable; only a well-formed document is then judged by its code and
 * contents, giving api with the service's code. Days dated outside the requested year are skipped
 * rather than rejected.
 */
#include "calendar/sync/HolidayYearParser.h"

#include "model/JsonNumber.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

HolidayCalendarError unreadable()
{
    return {HolidayCalendarError::Kind::unreadable, 0, {}};
}

HolidayCalendarError refused(int code)
{
    return {HolidayCalendarError::Kind::api, code, {}};
}

bool isDayOf(const QString& text, int year)
{
    // Worked: "2025-1-5" prints back as "2025-01-05" and fails, and a 2024 date in the 2025 answer
    // fails the year test.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // The round trip rejects forms the reader tolerates (single digits, signs, spaces).
    return date.isValid() && date.year() == year && date.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

} // namespace

HolidayYearParser::Outcome HolidayYearParser::parse(const QByteArray& body, int year)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return unreadable();
    const QJsonObject root = document.object();

    const std::optional<int> code = JsonNumber::wholeInt(root.value(QStringLiteral("code")));
    if (!code)
        return unreadable();
    const QJsonValue holiday = root.value(QStringLiteral("holiday"));
    // A missing or null list passes here, reads as an empty object below, and is refused at the
    // code check.
    if (!holiday.isUndefined() && !holiday.isNull() && !holiday.isObject())
        return unreadable();

    // The whole document is checked before its code, as a strict decoder would.
    HolidaySyncSource::Result result;
    const QJsonObject listed = holiday.toObject();
    for (auto it = listed.constBegin(); it != listed.constEnd(); ++it) {
        if (!it.value().isObject())
            return unreadable();
        const QJsonObject day = it.value().toObject();
        const QJsonValue isHoliday = day.value(QStringLiteral("holiday"));
        const QJsonValue date = day.value(QStringLiteral("date"));
        const QJsonValue name = day.value(QStringLiteral("name"));
        if (!isHoliday.isBool() || !date.isString() ||
            !(name.isUndefined() || name.isNull() || name.isString()))
            return unreadable();
        const QString key = date.toString();
        if (!isDayOf(key, year))
            continue;
        // Stores true for a workday: the service's flag marks days off, so it is inverted.
        result.days.insert(key, !isHoliday.toBool());
        if (const QString text = name.toString(); !text.isEmpty())
            result.names.insert(key, text);
    }

    if (*code != 0 || !holiday.isObject())
        return refused(*code);
    // A non-empty list with none of its dates in the requested year is refused with code 0.
    if (!listed.isEmpty() && result.days.isEmpty())
        return refused(0);
    return result;
}
