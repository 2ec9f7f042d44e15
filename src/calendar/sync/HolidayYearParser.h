#pragma once

#include "calendar/sync/HolidayCalendarError.h"
#include "engine/HolidaySyncSource.h"
#include "store/Expected.h"

#include <QByteArray>

// Reads one year's answer of the holiday service:
//   {"code": 0, "holiday": {"01-01": {"holiday": true, "name": "元旦", "date": "2026-01-01"}, …}}
// A listed day's "holiday" true is a day off, so it is stored as false (not a work day).
class HolidayYearParser final {
public:
    HolidayYearParser() = delete;

    using Outcome = Expected<HolidaySyncSource::Result, HolidayCalendarError>;

    // Only days dated "yyyy-MM-dd" within `year` are taken: an answer for another year
    // must not replace the calendar, nor a far-off key stop the staleness check. A year
    // that lists days but none of them usable fails like a refusal.
    static Outcome parse(const QByteArray& body, int year);
};
