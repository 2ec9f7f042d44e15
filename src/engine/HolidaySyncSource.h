#pragma once

#include "store/Expected.h"

#include <QMap>
#include <QString>

#include <functional>

// Downloads the national holiday calendar of the current and the next year. The answer
// arrives later on the main thread: the merged calendar, or why the first failing year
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
    // Why a download failed, in both languages so that the text follows the interface
    // language when it is shown (a transport error's own text is the same in both).
    struct Failure {
        QString zh;
        QString en;
    };
    using Outcome = Expected<Result, Failure>;
    using Completion = std::function<void(Outcome)>;

    virtual ~HolidaySyncSource() = default;

    virtual void syncNationalHolidays(Completion completion) = 0;
};
