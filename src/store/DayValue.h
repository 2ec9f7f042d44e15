#pragma once

#include <QList>
#include <QString>

// One calendar day of a day series: its day key ("yyyy-MM-dd") and a number
// (check-ins or work minutes, which can exceed 32 bits summed), 0 for a day without data.
struct DayValue {
    QString date;
    qint64 value = 0;

    friend bool operator==(const DayValue&, const DayValue&) = default;
};

// Consecutive calendar days, oldest first, ending with the reference day.
using DaySeries = QList<DayValue>;
