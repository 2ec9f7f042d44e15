#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// Downloads the national holiday calendar of the current and the next year. The answer
// arrives later on the main thread: the merged calendar, or no value when either year
// failed.
class HolidaySyncSource {
public:
    struct Result {
        // Day key ("yyyy-MM-dd", Asia/Shanghai) to true for a make-up work day, false for
        // an official day off.
        QMap<QString, bool> days;
        // Day key to the holiday's name.
        QMap<QString, QString> names;
    };
    using Completion = std::function<void(std::optional<Result>)>;

    virtual ~HolidaySyncSource() = default;

    virtual void syncNationalHolidays(Completion completion) = 0;
};
