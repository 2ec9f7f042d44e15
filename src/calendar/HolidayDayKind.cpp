/*
 * Turns each day kind into its label in the interface language and counts the two working kinds as
 * work days.
 */
#include "calendar/HolidayDayKind.h"

#include "model/L.h"

QString HolidayDayKinds::label(HolidayDayKind kind)
{
    switch (kind) {
    case HolidayDayKind::holidayOff:
        return L::pick("放假", "Holiday off");
    case HolidayDayKind::makeupWorkday:
        return L::pick("调休上班", "Make-up workday");
    case HolidayDayKind::workday:
        return L::pick("工作日", "Workday");
    case HolidayDayKind::dayOff:
        // Day off falls through to the return after the switch, which also answers for any value
        // outside the enum.
        break;
    }
    return L::pick("休息日", "Day off");
}

bool HolidayDayKinds::isWorkDay(HolidayDayKind kind)
{
    return kind == HolidayDayKind::makeupWorkday || kind == HolidayDayKind::workday;
}
