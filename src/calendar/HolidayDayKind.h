#pragma once

#include <QString>

// What kind of day a calendar day is. The first two come from the downloaded official
// schedule, the last two from the user's work weekdays.
enum class HolidayDayKind { holidayOff, makeupWorkday, workday, dayOff };

namespace HolidayDayKinds {
// In the current interface language.
QString label(HolidayDayKind kind);
// Make-up work days and ordinary work days; holidays and days off are not.
bool isWorkDay(HolidayDayKind kind);
} // namespace HolidayDayKinds
