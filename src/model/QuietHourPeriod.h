#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// One daily quiet period from `start` to `end` ("HH:mm", local time). An end before
// the start crosses midnight. `weekdays` (1 Sunday .. 7 Saturday) limits the days;
// absent or empty means every day.
struct QuietHourPeriod {
    QUuid id = QUuid::createUuid();
    QString start{};
    QString end{};
    std::optional<QSet<int>> weekdays{};

    bool operator==(const QuietHourPeriod&) const = default;

    // Whether the local time of `instant` lies in the period: the start minute
    // belongs to it, the end minute does not.
    bool isActive(const QDateTime& instant) const;
    // The next start / end strictly after `from`, in local time; none when the text is
    // no usable time of day.
    std::optional<QDateTime> startDate(const QDateTime& from) const;
    std::optional<QDateTime> endDate(const QDateTime& from) const;

    // Lenient reading of a clock text: the ':'-separated pieces that are integers must
    // be exactly two (hour, minute); gives hour * 60 + minute without range limits.
    static std::optional<qint64> minuteOfDay(const QString& text);
    // 1 Sunday .. 7 Saturday of the instant's local date.
    static int weekdayNumber(const QDateTime& instant);

    QJsonObject toJson() const;
    // None when "start" or "end" is missing or not a text, or "weekdays" is neither
    // absent, null nor an array of integers. A missing or unusable "id" gets a new one.
    static std::optional<QuietHourPeriod> fromJson(const QJsonValue& value);

    static QJsonArray listToJson(const QList<QuietHourPeriod>& periods);
    // One bad element fails the whole list.
    static std::optional<QList<QuietHourPeriod>> listFromJson(const QJsonValue& value);
};
