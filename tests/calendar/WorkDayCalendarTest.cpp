/*
 * Checks WorkDayCalendar's date arithmetic with Qt's data-driven tests: each *_data slot builds
 * rows, and the slot of the same name fetches one row and compares. Every instant is built in UTC
 * by the utc helper, so a row names one absolute moment, and the rows show how its calendar day,
 * weekday and holiday kind change with the zone it is viewed in. Classification rows feed an
 * AppConfig with work weekdays, the sync flag and a schedule keyed by date. The remaining slots
 * cover the years a schedule holds, the year in Shanghai and the round trip through ISO 8601 text.
 */
#include "calendar/WorkDayCalendar.h"
#include "model/AppConfig.h"

#include <QTest>

using Schedule = QMap<QString, bool>;

namespace {

// Builds an absolute instant from UTC wall-clock fields, so a row's expected local date follows
// only from the zone it is viewed in; second defaults to 0 for rows that need no seconds.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

// Monday to Friday in the numbering WorkDayCalendar::weekday is expected to return, where 1 is
// Sunday and 7 is Saturday, so Monday is 2 and Friday is 6.
const QSet<int> kMondayToFriday{2, 3, 4, 5, 6};

} // namespace

class WorkDayCalendarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is one UTC instant, an IANA zone id, the expected yyyy-MM-dd key and the weekday
    // number. For example 23:30 UTC on 30 April is 07:30 on Thursday 1 May in Shanghai (UTC+8),
    // weekday 5, but 16:30 on Wednesday 30 April in Los Angeles, weekday 4.
    void dayKeys_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("weekday");
        QTest::newRow("30 April 23:30 UTC is 1 May in Shanghai")
            << utc(2025, 4, 30, 23, 30) << QByteArray("Asia/Shanghai") << "2025-05-01" << 5;
        QTest::newRow("the same instant in Los Angeles")
            << utc(2025, 4, 30, 23, 30) << QByteArray("America/Los_Angeles") << "2025-04-30" << 4;
        QTest::newRow("the same instant in Auckland")
            << utc(2025, 4, 30, 23, 30) << QByteArray("Pacific/Auckland") << "2025-05-01" << 5;
        // 15:59:59 UTC is 23:59:59 in Shanghai, still 31 December; one second later, at 16:00 UTC,
        // it is midnight on Thursday 1 January 2026, weekday 5.
        QTest::newRow("last second of the year in Shanghai")
            << utc(2025, 12, 31, 15, 59, 59) << QByteArray("Asia/Shanghai") << "2025-12-31" << 4;
        QTest::newRow("New Year in Shanghai")
            << utc(2025, 12, 31, 16, 0) << QByteArray("Asia/Shanghai") << "2026-01-01" << 5;
        // 08:00 UTC is midnight in Los Angeles (UTC-8 in January), so Saturday 10 January begins,
        // weekday 7.
        QTest::newRow("Saturday starts in Los Angeles")
            << utc(2026, 1, 10, 8, 0) << QByteArray("America/Los_Angeles") << "2026-01-10" << 7;
        // Auckland is UTC+13 in January, so 11:00 UTC on Saturday 10 January is midnight starting
        // Sunday 11 January, weekday 1.
        QTest::newRow("Sunday in Auckland, still Saturday in UTC")
            << utc(2026, 1, 10, 11, 0) << QByteArray("Pacific/Auckland") << "2026-01-11" << 1;
    }
    void dayKeys()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QByteArray, zone);
        QFETCH(QString, key);
        QFETCH(int, weekday);
        // An unknown id gives an invalid QTimeZone; QVERIFY stops the row there rather than
        // letting the comparisons fail for another reason.
        const QTimeZone timeZone(zone);
        QVERIFY(timeZone.isValid());
        QCOMPARE(WorkDayCalendar::dateKey(instant, timeZone), key);
        QCOMPARE(WorkDayCalendar::weekday(instant, timeZone), weekday);
        // Whatever zone the instant was written in.
        QCOMPARE(WorkDayCalendar::dateKey(instant.toTimeZone(QTimeZone("Europe/Berlin")), timeZone), key);
    }

    // With sync off, the expected kind follows only the work weekdays on the user's own calendar
    // day. With sync on, a date listed in the schedule wins (false gives holidayOff, true gives
    // makeupWorkday), the dates are read as Shanghai dates, and an unlisted date falls back to the
    // weekdays of that Shanghai date.
    void classification_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QByteArray>("localZone");
        QTest::addColumn<bool>("syncEnabled");
        QTest::addColumn<Schedule>("schedule");
        QTest::addColumn<QSet<int>>("workDays");
        QTest::addColumn<HolidayDayKind>("expected");

        const QByteArray shanghai("Asia/Shanghai");
        const QByteArray losAngeles("America/Los_Angeles");
        const QByteArray auckland("Pacific/Auckland");
        // 1 January 2026 is listed as a day off and Sunday 4 January as a make-up workday.
        const Schedule newYear{{"2026-01-01", false}, {"2026-01-04", true}};

        // 2026-01-05 is a Monday, 2026-01-03 a Saturday, 2026-01-07 a Wednesday.
        QTest::newRow("sync off ignores a stored holiday")
            << utc(2026, 1, 5, 2, 0) << shanghai << false << Schedule{{"2026-01-05", false}}
            << kMondayToFriday << HolidayDayKind::workday;
        // Wednesday is a work weekday, yet the stored false entry makes it a holiday.
        QTest::newRow("sync on: stored holiday on a Wednesday")
            << utc(2026, 1, 7, 2, 0) << shanghai << true << Schedule{{"2026-01-07", false}} << kMondayToFriday
            << HolidayDayKind::holidayOff;
        // Saturday is not in the work weekdays, yet the stored true entry makes it a make-up
        // workday.
        QTest::newRow("sync on: make-up Saturday outside the work weekdays")
            << utc(2026, 1, 3, 2, 0) << shanghai << true << Schedule{{"2026-01-03", true}} << kMondayToFriday
            << HolidayDayKind::makeupWorkday;
        QTest::newRow("sync on, empty schedule: Saturday follows the weekdays")
            << utc(2026, 1, 3, 2, 0) << shanghai << true << Schedule{} << kMondayToFriday
            << HolidayDayKind::dayOff;
        // The schedule lists neither 5 January nor any other Monday, so the work weekdays decide.
        QTest::newRow("sync on, unlisted Monday follows the weekdays")
            << utc(2026, 1, 5, 2, 0) << shanghai << true << newYear << kMondayToFriday
            << HolidayDayKind::workday;
        // An empty weekday set makes every unlisted day a day off, even a Monday.
        QTest::newRow("no work weekdays at all") << utc(2026, 1, 5, 2, 0) << shanghai << false << Schedule{}
                                                 << QSet<int>{} << HolidayDayKind::dayOff;
        // {1, 7} is Sunday and Saturday, so Sunday 4 January is a workday.
        QTest::newRow("weekend worker on Sunday") << utc(2026, 1, 4, 2, 0) << shanghai << false << Schedule{}
                                                  << QSet<int>{1, 7} << HolidayDayKind::workday;

        // New Year: the schedule's keys are Shanghai dates wherever the user is.
        QTest::newRow("New Year's Eve 23:30 in Shanghai, user in Los Angeles")
            << utc(2025, 12, 31, 15, 30) << losAngeles << true << newYear << kMondayToFriday
            << HolidayDayKind::workday;
        // 16:30 UTC is 00:30 on 1 January in Shanghai, so the listed day off applies, although it
        // is still 08:30 on 31 December in Los Angeles.
        QTest::newRow("New Year's Day 00:30 in Shanghai, user in Los Angeles")
            << utc(2025, 12, 31, 16, 30) << losAngeles << true << newYear << kMondayToFriday
            << HolidayDayKind::holidayOff;
        // At 16:30 UTC it is 05:30 on 1 January in Auckland too; the Shanghai date and the user's
        // date agree here.
        QTest::newRow("New Year's Day in Shanghai, user in Auckland")
            << utc(2025, 12, 31, 16, 30) << auckland << true << newYear << kMondayToFriday
            << HolidayDayKind::holidayOff;
        // 01:00 UTC is 09:00 on Sunday 4 January in Shanghai, which the schedule lists as a
        // make-up workday.
        QTest::newRow("make-up Sunday after New Year") << utc(2026, 1, 4, 1, 0) << auckland << true << newYear
                                                       << kMondayToFriday << HolidayDayKind::makeupWorkday;

        // Without the schedule the user's own midnight ends the working week.
        QTest::newRow("Friday 23:59:59 in Shanghai")
            << utc(2026, 1, 9, 15, 59, 59) << shanghai << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::workday;
        // 16:00 UTC on 9 January is midnight starting Saturday 10 January in Shanghai.
        QTest::newRow("Saturday 00:00 in Shanghai")
            << utc(2026, 1, 9, 16, 0) << shanghai << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::dayOff;
        // 01:00 UTC is 17:00 on Friday in Los Angeles but 09:00 on Saturday in Shanghai; with sync
        // off the user's Friday decides.
        QTest::newRow("Friday 17:00 in Los Angeles, already Saturday in Shanghai")
            << utc(2026, 1, 10, 1, 0) << losAngeles << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::workday;
        // 07:59:59 UTC is the last second of Friday in Los Angeles (UTC-8), one second before that
        // zone's Saturday row below.
        QTest::newRow("Friday 23:59:59 in Los Angeles")
            << utc(2026, 1, 10, 7, 59, 59) << losAngeles << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::workday;
        QTest::newRow("Saturday 00:00 in Los Angeles")
            << utc(2026, 1, 10, 8, 0) << losAngeles << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::dayOff;
        // 13:00 UTC on 11 January is 02:00 on Monday in Auckland (UTC+13) but 21:00 on Sunday in
        // Shanghai; with sync off the Auckland Monday decides.
        QTest::newRow("Monday 02:00 in Auckland, still Sunday in Shanghai")
            << utc(2026, 1, 11, 13, 0) << auckland << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::workday;
        // 12:00 UTC on 9 January is 01:00 on Saturday in Auckland but 20:00 on Friday in Shanghai,
        // so the user's Saturday gives a day off.
        QTest::newRow("Saturday 01:00 in Auckland, still Friday in Shanghai")
            << utc(2026, 1, 9, 12, 0) << auckland << false << Schedule{} << kMondayToFriday
            << HolidayDayKind::dayOff;
        // Following the official schedule means following its calendar days too.
        QTest::newRow("sync on: Friday 17:00 in Los Angeles counts as the Shanghai Saturday")
            << utc(2026, 1, 10, 1, 0) << losAngeles << true << newYear << kMondayToFriday
            << HolidayDayKind::dayOff;
    }
    // Starts from a default AppConfig and sets the three fields each row varies. The zone passed
    // is the user's; the schedule's own zone is not a parameter.
    void classification()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QByteArray, localZone);
        QFETCH(bool, syncEnabled);
        QFETCH(Schedule, schedule);
        QFETCH(QSet<int>, workDays);
        QFETCH(HolidayDayKind, expected);
        AppConfig config;
        config.workDays = workDays;
        config.holidaySyncEnabled = syncEnabled;
        config.holidayCalendar = schedule;
        const QTimeZone zone(localZone);
        QVERIFY(zone.isValid());
        QCOMPARE(WorkDayCalendar::holidayDayKind(config, instant, zone), expected);
    }

    // Expected years are distinct and ascending, taken from keys whose first four characters are
    // digits. "abc", "20x5-01-01", a key with a leading space and the three-character "202" are
    // dropped, while the bare "2023" is kept. The mixed row yields 2025 twice and 2026 once,
    // giving {2025, 2026}.
    void storedYears_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("years");
        QTest::newRow("empty") << QStringList{} << QList<int>{};
        QTest::newRow("mixed keys") << QStringList{"2025-01-01", "2025-10-01", "2026-02-17", "abc",
                                                   "20x5-01-01"}
                                    << QList<int>{2025, 2026};
        QTest::newRow("too short or blank starts are left out")
            << QStringList{"202", " 2024-01-01", "2027-05-01", "2023"} << QList<int>{2023, 2027};
    }
    // QMap keeps its keys sorted, so the order of keys within a row does not reach the result:
    // "2027-05-01" listed before "2023" still gives {2023, 2027}.
    void storedYears()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, years);
        AppConfig config;
        for (const QString& key : keys)
            config.holidayCalendar.insert(key, false);
        // Sync is off here: the years held do not depend on it.
        QCOMPARE(WorkDayCalendar::holidayCalendarYears(config), years);
    }

    // 15:59:59 UTC is 23:59:59 on 31 December in Shanghai, still 2025; 20:00 UTC is 04:00 on 1
    // January there, already 2026.
    void chinaYearTurnsAtShanghaiMidnight()
    {
        QCOMPARE(WorkDayCalendar::chinaYear(utc(2025, 12, 31, 15, 59, 59)), 2025);
        QCOMPARE(WorkDayCalendar::chinaYear(utc(2025, 12, 31, 20, 0)), 2026);
    }

    // 00:05:09.750 in Los Angeles on 1 March 2025 (UTC-8) is 08:05:09.750 UTC. The text drops the
    // milliseconds rather than rounding up to 10, and parsing accepts only text with the trailing
    // Z.
    void iso8601IsUtcToTheSecond()
    {
        const QDateTime instant(QDate(2025, 3, 1), QTime(0, 5, 9, 750), QTimeZone("America/Los_Angeles"));
        QCOMPARE(WorkDayCalendar::iso8601(instant), QStringLiteral("2025-03-01T08:05:09Z"));
        QCOMPARE(WorkDayCalendar::fromIso8601(QStringLiteral("2025-03-01T08:05:09Z")),
                 std::optional(utc(2025, 3, 1, 8, 5, 9)));
        QVERIFY(!WorkDayCalendar::fromIso8601(QStringLiteral("2025-03-01T08:05:09")).has_value());
        QVERIFY(!WorkDayCalendar::fromIso8601(QStringLiteral("yesterday")).has_value());
    }
};

// No widgets are created, so a QCoreApplication-based test main is enough.
QTEST_GUILESS_MAIN(WorkDayCalendarTest)
#include "WorkDayCalendarTest.moc"
