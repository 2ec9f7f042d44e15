// The month sheet's rules: cells of a month, moving within the years held, and how
// each day looks and reads.
#include "calendar/HolidaySheetRules.h"
#include "calendar/WorkDayCalendar.h"
#include "model/AppConfig.h"
#include "model/L.h"

#include <QTest>

using Rules = HolidaySheetRules;
using YearMonth = HolidaySheetRules::YearMonth;
// Needed so YearMonth and Fill can be QTest columns and be read with QFETCH.
Q_DECLARE_METATYPE(HolidaySheetRules::YearMonth)
Q_DECLARE_METATYPE(HolidaySheetRules::Fill)

namespace {

// Config shared by the dayStyle rows. As those rows show, workDays 2 to 6 means Monday to Friday.
// holidayCalendar maps a date text to true for a make-up workday and false for a day off, and
// holidayCalendarNames adds a display name.
AppConfig scheduled(bool syncOn)
{
    AppConfig config;
    config.holidaySyncEnabled = syncOn;
    config.workDays = {2, 3, 4, 5, 6};
    // Thursday 1 October 2026 off and named; Sunday 27 September 2026 a make-up day.
    config.holidayCalendar = {{QStringLiteral("2026-10-01"), false}, {QStringLiteral("2026-09-27"), true}};
    config.holidayCalendarNames = {{QStringLiteral("2026-10-01"), QStringLiteral("国庆节")}};
    return config;
}

} // namespace

class HolidaySheetRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, since the expected texts below are English unless a test
    // switches language.
    void init() { L::lang = AppLanguage::en; }

    void monthCells_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("leading");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("cells");
        QTest::newRow("February 2026 starts on Sunday") << 2026 << 2 << 0 << 28 << 28;
        // The leading blanks equal the weekday of the 1st counted from Sunday, and the grid is
        // padded to whole weeks: 6 + 31 = 37 rounds up to 42, 0 + 28 stays 28, and 4 + 29 = 33
        // becomes 35.
        QTest::newRow("August 2026: 31 days from Saturday") << 2026 << 8 << 6 << 31 << 42;
        QTest::newRow("May 2027: 31 days from Saturday") << 2027 << 5 << 6 << 31 << 42;
        QTest::newRow("November 2025: 30 days from Saturday") << 2025 << 11 << 6 << 30 << 42;
        QTest::newRow("March 2026: five weeks") << 2026 << 3 << 0 << 31 << 35;
        QTest::newRow("February 2024 leap year") << 2024 << 2 << 4 << 29 << 35;
    }
    void monthCells()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, leading);
        QFETCH(int, days);
        QFETCH(int, cells);
        const QList<Rules::MonthCell> list = Rules::monthCells(year, month);
        QCOMPARE(list.size(), cells);
        for (int i = 0; i < list.size(); ++i) {
            // Cell ids run from 0 to size - 1 in order, and only cells inside the month carry a
            // date.
            QCOMPARE(list.at(i).id, i);
            const bool isDay = i >= leading && i < leading + days;
            QCOMPARE(list.at(i).date.has_value(), isDay);
            if (isDay)
                QCOMPARE(*list.at(i).date, QDate(year, month, i - leading + 1));
        }
        // An out-of-range month gives an empty grid.
        QVERIFY(Rules::monthCells(year, 13).isEmpty());
    }

    void movingMonths_data()
    {
        QTest::addColumn<YearMonth>("from");
        QTest::addColumn<int>("n");
        QTest::addColumn<YearMonth>("to");
        QTest::newRow("within the year") << YearMonth{2025, 5} << 1 << YearMonth{2025, 6};
        QTest::newRow("into the next held year") << YearMonth{2025, 12} << 1 << YearMonth{2026, 1};
        QTest::newRow("past the last year wraps to the first")
            << YearMonth{2026, 12} << 1 << YearMonth{2025, 1};
        // Stepping back from January of the first held year lands on that same year's December,
        // not the last year's, unlike the forward wrap at the end.
        QTest::newRow("before the first year stays in it") << YearMonth{2025, 1} << -1 << YearMonth{2025, 12};
        QTest::newRow("back into the earlier held year") << YearMonth{2026, 1} << -1 << YearMonth{2025, 12};
        // Opened in a year the schedule does not hold: moving within it is no change of year.
        QTest::newRow("an unheld year is kept while the year stays")
            << YearMonth{2027, 3} << 1 << YearMonth{2027, 4};
    }
    void movingMonths()
    {
        QFETCH(YearMonth, from);
        QFETCH(int, n);
        QFETCH(YearMonth, to);
        // Every row moves within the held years 2025 and 2026.
        QCOMPARE(Rules::shiftMonth(from, n, {2025, 2026}), to);
    }

    void yearsHeld()
    {
        AppConfig config;
        // With an empty schedule the years offered are the given current year and the next: 2026
        // gives 2026 and 2027.
        QCOMPARE(Rules::availableYears(config, 2026), (QList<int>{2026, 2027}));
        config.holidayCalendar = {{QStringLiteral("2024-10-01"), false},
                                  {QStringLiteral("2025-01-01"), false}};
        // Once the schedule holds dates, their years replace that default, even though 2026 itself
        // is not among them.
        QCOMPARE(Rules::availableYears(config, 2026), (QList<int>{2024, 2025}));
        QCOMPARE(Rules::clampMonthToYear(2025, {2024, 2025}), 2025);
        // clampMonthToYear keeps a held year as given and replaces an unheld one with the first
        // held year.
        QCOMPARE(Rules::clampMonthToYear(2026, {2024, 2025}), 2024);
    }

    void dayStyle_data()
    {
        QTest::addColumn<bool>("syncOn");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("dot");
        QTest::addColumn<HolidaySheetRules::Fill>("fill");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("source");
        const QDate national(2026, 10, 1);
        const QDate makeup(2026, 9, 27);
        using F = HolidaySheetRules::Fill;
        // Scheduled dates are bold, named ones get a dot, and the help text joins label, name and
        // workday status with " · "; scheduled days fill at 0.22 opacity.
        QTest::newRow("named holiday, sync on")
            << true << national << false << int(HolidayDayKind::holidayOff) << true << true << F::kind << 0.22
            << QStringLiteral("Holiday off · 国庆节 · Not a workday") << QStringLiteral("Official schedule");
        // With sync off the kind comes from workDays, so the Thursday is a workday, yet the date
        // still reads as scheduled and official.
        QTest::newRow("named holiday, sync off: kind by weekday, still official")
            << false << national << false << int(HolidayDayKind::workday) << true << true << F::kind << 0.22
            << QStringLiteral("Workday · 国庆节 · Counts as workday") << QStringLiteral("Official schedule");
        QTest::newRow("make-up Sunday, sync on")
            << true << makeup << false << int(HolidayDayKind::makeupWorkday) << true << false << F::kind
            << 0.22 << QStringLiteral("Make-up workday · Counts as workday")
            << QStringLiteral("Official schedule");
        // Sync off turns the make-up Sunday back into a day off, because Sunday is not in
        // workDays.
        QTest::newRow("make-up Sunday, sync off")
            << false << makeup << false << int(HolidayDayKind::dayOff) << true << false << F::kind << 0.22
            << QStringLiteral("Day off · Not a workday") << QStringLiteral("Official schedule");
        // Selection only raises the opacity from 0.22 to 0.35; every other field matches the
        // unselected row.
        QTest::newRow("selected wins over the schedule")
            << true << national << true << int(HolidayDayKind::holidayOff) << true << true << F::kind << 0.35
            << QStringLiteral("Holiday off · 国庆节 · Not a workday") << QStringLiteral("Official schedule");
        // Dates outside the schedule follow the weekday setting: days off get the secondary fill
        // at 0.06 and workdays get green at 0.08.
        QTest::newRow("plain Saturday")
            << true << QDate(2026, 10, 10) << false << int(HolidayDayKind::dayOff) << false << false
            << F::secondary << 0.06 << QStringLiteral("Day off · Not a workday")
            << QStringLiteral("By weekday setting");
        QTest::newRow("plain Monday")
            << true << QDate(2026, 10, 12) << false << int(HolidayDayKind::workday) << false << false
            << F::green << 0.08 << QStringLiteral("Workday · Counts as workday")
            << QStringLiteral("By weekday setting");
    }
    void dayStyle()
    {
        QFETCH(bool, syncOn);
        QFETCH(QDate, date);
        QFETCH(bool, selected);
        QFETCH(int, kind);
        QFETCH(bool, bold);
        QFETCH(bool, dot);
        QFETCH(HolidaySheetRules::Fill, fill);
        QFETCH(double, opacity);
        QFETCH(QString, help);
        QFETCH(QString, source);
        const Rules::DayStyle style =
            Rules::dayStyle(scheduled(syncOn), date, selected ? std::optional(date) : std::optional<QDate>());
        QCOMPARE(int(style.kind), kind);
        QCOMPARE(style.selected, selected);
        QCOMPARE(style.bold, bold);
        QCOMPARE(style.dot, dot);
        QCOMPARE(style.fill, fill);
        QCOMPARE(style.fillOpacity, opacity);
        QCOMPARE(style.helpText, help);
        QCOMPARE(style.source, source);
        // secondaryText is derived and is true only for a day off that is not bold, which here
        // means the plain Saturday row.
        QCOMPARE(style.secondaryText, !bold && style.kind == HolidayDayKind::dayOff);
    }

    void emptyScheduleListsNothing()
    {
        AppConfig config;
        config.holidaySyncEnabled = true;
        // Sync is on but the schedule is empty, so the date is not in the schedule and the default
        // workDays class this Thursday as a workday.
        const Rules::DayStyle style = Rules::dayStyle(config, QDate(2026, 10, 1), std::nullopt);
        QVERIFY(!style.inSchedule);
        QCOMPARE(style.kind, HolidayDayKind::workday);
    }

    void theShownDateIsClassifiedWestOfShanghai()
    {
        // Monday 2 March 2026 at Shanghai midnight is still Sunday in Los Angeles.
        AppConfig config;
        config.workDays = {2, 3, 4, 5, 6};
        const QDate monday(2026, 3, 2);
        // Shanghai midnight on Monday 2 March is 16:00 UTC on 1 March, which is 08:00 Sunday in
        // Los Angeles at UTC-8, so the zone-aware overload sees a Sunday.
        const QDateTime shanghaiMidnight(monday, QTime(0, 0), WorkDayCalendar::chinaTimeZone());
        const QTimeZone losAngeles("America/Los_Angeles");
        QCOMPARE(WorkDayCalendar::holidayDayKind(config, shanghaiMidnight, losAngeles),
                 HolidayDayKind::dayOff);
        // The date-only overload and dayStyle classify the calendar date as given, so Monday stays
        // a workday.
        QCOMPARE(WorkDayCalendar::holidayDayKind(config, monday), HolidayDayKind::workday);
        QCOMPARE(Rules::dayStyle(config, monday, std::nullopt).kind, HolidayDayKind::workday);
    }

    void chineseTexts()
    {
        L::lang = AppLanguage::zh;
        // The header starts on Sunday, which matches the leading-blank count in monthCells.
        QCOMPARE(Rules::weekdayHeader(), (QStringList{"日", "一", "二", "三", "四", "五", "六"}));
        // Chinese year entries gain a suffix that the English form leaves out.
        QCOMPARE(Rules::yearEntry(2026), QStringLiteral("2026年"));
        const Rules::DayStyle style = Rules::dayStyle(scheduled(true), QDate(2026, 10, 1), std::nullopt);
        QCOMPARE(style.helpText, QStringLiteral("放假 · 国庆节 · 不计入工作日"));
        QCOMPARE(style.source, QStringLiteral("国务院安排"));
        L::lang = AppLanguage::en;
        QCOMPARE(Rules::weekdayHeader().first(), QStringLiteral("Sun"));
        QCOMPARE(Rules::yearEntry(2026), QStringLiteral("2026"));
        QCOMPARE(Rules::fullDate(QDate(2026, 10, 1)), QStringLiteral("Thursday, October 1, 2026"));
    }
};

QTEST_GUILESS_MAIN(HolidaySheetRulesTest)
#include "HolidaySheetRulesTest.moc"
