#pragma once

#include <QtGlobal>

// What the off-work summary shows when the work hours end.
struct OffWorkSummaryData {
    // Minutes worked today, the running session included.
    qint64 workMinutes = 0;
    // Today's check-ins.
    qint64 breakCount = 0;

    bool operator==(const OffWorkSummaryData&) const = default;
};
