/*
 * Checks the schedule page: work days and hours, quiet periods shown as QuietHourRow rows, and
 * holiday sync through the scripted holiday source. The helpers build a successful outcome with
 * two marked days and one name, and a failure that carries Chinese and English text. Each download
 * is answered by its request index through page.world.holidays, so a test decides when an answer
 * lands, including after the page that asked is gone. Stored values the page cannot read must be
 * shown and never written back.
 */
#include "settings/ScheduleTab.h"
#include "PageWorld.h"
#include "calendar/WorkDayCalendar.h"
#include "settings/QuietHourRow.h"
#include "settings/SettingsRow.h"
#include "settings/SwitchButton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using Outcome = HolidaySyncSource::Outcome;
// Registers AppLanguage so it can serve as a QTest data column.
Q_DECLARE_METATYPE(AppLanguage)

class ScheduleTabTest final : public QObject {
    Q_OBJECT

    static SwitchButton* syncSwitch(ScheduleTab& tab)
    {
        // The row is found by its object name, so the page must keep "holidaySyncRow".
        return tab.findChild<SettingsRow*>("holidaySyncRow")->switchButton();
    }
    static Outcome calendar()
    {
        // A Result with two days, each carrying a flag, and a name for one of them; answers built
        // from it give a calendar of size 2.
        return HolidaySyncSource::Result{{{"2026-10-01", false}, {"2026-10-11", true}},
                                         {{"2026-10-01", "国庆节"}}};
    }
    static Outcome networkError()
    {
        // The failure holds the Chinese text first and the English second; the page shows the one
        // for the current language.
        return HolidaySyncSource::Failure{
            QStringLiteral("网络错误，请检查连接后重试"),
            QStringLiteral("Network error. Check your connection and try again.")};
    }

private Q_SLOTS:
    // An unset optional and an empty stored set both mean every day.
    void weekdaySummaries_data()
    {
        QTest::addColumn<std::optional<QSet<int>>>("weekdays");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("no days") << std::optional<QSet<int>>() << "Every day"
                                 << "每天";
        QTest::newRow("an empty stored set") << std::optional<QSet<int>>(QSet<int>{}) << "Every day"
                                             << "每天";
        // 1 is Sunday and 7 is Saturday, yet the summary lists Sunday last; 2, 4 and 6 give Mon
        // Wed Fri in week order whatever the set's order.
        QTest::newRow("Sunday comes last") << std::optional<QSet<int>>({1, 7}) << "Sat Sun"
                                           << "六 日";
        QTest::newRow("week order") << std::optional<QSet<int>>({6, 2, 4}) << "Mon Wed Fri"
                                    << "一 三 五";
    }

    void weekdaySummaries()
    {
        QFETCH(std::optional<QSet<int>>, weekdays);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        QuietHourPeriod period;
        period.weekdays = weekdays;
        L::lang = AppLanguage::en;
        QCOMPARE(QuietHourRow::quietWeekdaysSummary(period), english);
        L::lang = AppLanguage::zh;
        QCOMPARE(QuietHourRow::quietWeekdaysSummary(period), chinese);
        // L::lang is global, so it is set back to English for the tests that follow.
        L::lang = AppLanguage::en;
    }

    void dayTapsLimitAndFreeAPeriod()
    {
        // A tap on an unset period limits it to that day. Tapping its only day off returns it to
        // unset (every day), never to an empty set. Tapping another day adds it.
        QCOMPARE(QuietHourRow::toggledWeekdays(std::nullopt, 2), std::optional<QSet<int>>({2}));
        QCOMPARE(QuietHourRow::toggledWeekdays(QSet<int>{2}, 2), std::optional<QSet<int>>());
        QCOMPARE(QuietHourRow::toggledWeekdays(QSet<int>{2}, 1), std::optional<QSet<int>>({1, 2}));
    }

    void unreadableStoredValuesAreShownAndNotWritten()
    {
        // Every stored value here is unreadable: start "25:70", end "lunch", an empty weekday set,
        // start time "abc" and synced time "yesterday".
        QuietHourPeriod odd;
        odd.start = QStringLiteral("25:70");
        odd.end = QStringLiteral("lunch");
        odd.weekdays = QSet<int>{};
        PageWorld page([odd](AppConfig& config) {
            config.workHoursEnabled = true;
            config.workStartTime = QStringLiteral("abc");
            config.holidaySyncEnabled = true;
            config.holidayCalendarSyncedAt = QStringLiteral("yesterday");
            config.quietHours = {odd};
        });
        const AppConfig before = page.config();
        QSignalSpy changes(&page.state(), &AppState::configChanged);
        ScheduleTab tab(page.services);
        tab.show();
        page.settle();
        QCOMPARE(changes.count(), 0);
        // The whole config must still equal the copy taken before the page opened.
        QCOMPARE(page.config(), before);
        // A synced time that cannot be parsed reads as not synced yet.
        QCOMPARE(tab.findChild<QLabel*>("syncStatus")->text(), QStringLiteral("Not synced yet"));
        // The loader already put the unreadable quiet period back to the default list; the
        // page shows what the state holds.
        QCOMPARE(tab.quietRows().size(), page.config().quietHours.size());
    }

    void syncStatusLineShowsWholeWhenThePageOpens_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("English") << AppLanguage::en << "Last synced: ";
        QTest::newRow("Chinese") << AppLanguage::zh << "上次同步: ";
    }

    void syncStatusLineShowsWholeWhenThePageOpens()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, prefix);
        PageWorld page([](AppConfig& config) {
            config.holidaySyncEnabled = true;
            config.holidayCalendarSyncedAt = QStringLiteral("2026-03-01T08:00:00Z");
        });
        // The language is set before the page is built so its texts are made in it, then reset;
        // the prefix is checked against the built text.
        L::lang = language;
        ScheduleTab tab(page.services);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        L::lang = AppLanguage::en;
        const auto* status = tab.findChild<QLabel*>("syncStatus");
        QVERIFY(status->text().startsWith(prefix));
        // processEvents lets pending layout run before the label is measured.
        QCoreApplication::processEvents();
        QVERIFY(status->width() >= status->sizeHint().width());
        // A visible region equal to the label's rect means nothing clips the status line.
        QCOMPARE(status->visibleRegion().boundingRect(), status->rect());
    }

    void workDaysAndHoursWriteTheirFields()
    {
        PageWorld page([](AppConfig& config) { config.workDays = {2}; });
        ScheduleTab tab(page.services);
        tab.show();
        // The last work day can go, and come back.
        tab.workDayButton(2)->click();
        QCOMPARE(page.config().workDays, QSet<int>());
        tab.workDayButton(2)->click();
        tab.workDayButton(1)->click();
        QCOMPARE(page.config().workDays, (QSet<int>{1, 2}));

        auto* workHours = tab.findChild<SwitchButton*>("workHoursSwitch");
        auto* start = tab.findChild<QTimeEdit*>("workStart");
        // The time fields stay hidden until work hours are switched on.
        QVERIFY(!start->isVisible());
        workHours->click();
        QVERIFY(page.config().workHoursEnabled);
        QVERIFY(start->isVisible());
        // QTime(7, 5) is stored zero-padded as "07:05".
        start->setTime(QTime(7, 5));
        QCOMPARE(page.config().workStartTime, QStringLiteral("07:05"));
        tab.findChild<QTimeEdit*>("workEnd")->setTime(QTime(17, 30));
        QCOMPARE(page.config().workEndTime, QStringLiteral("17:30"));
        tab.findChild<SwitchButton*>("offWorkSwitch")->click();
        QVERIFY(page.config().offWorkSummaryEnabled);
        // Switching work hours off hides the fields but keeps the stored times and the off-work
        // summary.
        workHours->click();
        QVERIFY(!start->isVisible());
        QCOMPARE(page.config().workStartTime, QStringLiteral("07:05"));
        QVERIFY(page.config().offWorkSummaryEnabled);
    }

    void quietPeriodsAreAddedExpandedEditedAndDeleted()
    {
        PageWorld page;
        ScheduleTab tab(page.services);
        tab.show();
        auto* add = tab.findChild<QToolButton*>("addQuietPeriod");
        // Two adds leave two periods. Each new one runs 12:00 to 13:00 on every day and starts
        // collapsed.
        add->click();
        add->click();
        QCOMPARE(page.config().quietHours.size(), 2);
        const QuietHourPeriod added = page.config().quietHours.last();
        QCOMPARE(added.start, QStringLiteral("12:00"));
        QCOMPARE(added.end, QStringLiteral("13:00"));
        QVERIFY(!added.weekdays);
        QList<QuietHourRow*> rows = tab.quietRows();
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows.at(1)->isExpanded());

        rows.at(0)->badge()->click();
        QVERIFY(rows.at(0)->isExpanded());
        QVERIFY(rows.at(0)->dayButton(2)->isVisible());
        // Expanding row 1 collapses row 0.
        rows.at(1)->badge()->click();
        QVERIFY(!rows.at(0)->isExpanded());
        QVERIFY(rows.at(1)->isExpanded());

        rows.at(1)->dayButton(2)->click();
        QCOMPARE(page.config().quietHours.at(1).weekdays, std::optional<QSet<int>>({2}));
        // After a day tap the badge's accessible name carries the days summary, here "Mon".
        QCOMPARE(rows.at(1)->badge()->accessibleName(), QStringLiteral("Mon"));
        rows.at(1)->dayButton(2)->click();
        QVERIFY(!page.config().quietHours.at(1).weekdays);
        // A time edit writes only its own period's start.
        rows.at(1)->startEdit()->setTime(QTime(7, 5));
        QCOMPARE(page.config().quietHours.at(1).start, QStringLiteral("07:05"));
        QCOMPARE(page.config().quietHours.at(0).start, QStringLiteral("12:00"));

        // Deleting another row keeps the expansion; deleting the expanded one clears it.
        const QUuid expanded = page.config().quietHours.at(1).id;
        // The expanded id survives deleting another row. QTRY_COMPARE waits because the rows are
        // removed after the config changes.
        rows.at(0)->deleteButton()->click();
        QCOMPARE(tab.expandedQuietId(), std::optional<QUuid>(expanded));
        QCOMPARE(page.config().quietHours.size(), 1);
        QTRY_COMPARE(tab.quietRows().size(), 1);
        tab.quietRows().first()->deleteButton()->click();
        QVERIFY(!tab.expandedQuietId());
        QVERIFY(page.config().quietHours.isEmpty());
    }

    void tabGoesFromTheOpenedBadgeToTheWeekdays()
    {
        PageWorld page;
        ScheduleTab tab(page.services);
        tab.show();
        // Focus and Tab need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&tab));
        tab.findChild<QToolButton*>("addQuietPeriod")->click();
        QuietHourRow* row = tab.quietRows().constFirst();
        row->badge()->setFocus();
        // Space on the badge expands the row and leaves focus on the badge.
        QTest::keyClick(row->badge(), Qt::Key_Space);
        QVERIFY(row->isExpanded());
        QCOMPARE(QApplication::focusWidget(), row->badge());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab enters the days at day 2 (Mon); six more Tabs reach day 1 (Sun), then the delete
        // button.
        QCOMPARE(QApplication::focusWidget(), row->dayButton(2));
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row->dayButton(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row->deleteButton());
        // Collapsed, the days are out of the way again.
        row->badge()->setFocus();
        QTest::keyClick(row->badge(), Qt::Key_Space);
        QVERIFY(!row->isExpanded());
        // Collapsed, Tab skips the hidden days and goes straight to delete.
        QTest::keyClick(row->badge(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row->deleteButton());
    }

    void switchingSyncOnDownloadsOnlyAnEmptyCalendar()
    {
        PageWorld page;
        ScheduleTab tab(page.services);
        tab.show();
        auto* syncNow = tab.findChild<QPushButton*>("syncNow");
        // With no calendar stored, switching sync on starts one download. The button is disabled
        // and shows "Syncing…" with a spinner icon.
        syncSwitch(tab)->click();
        QVERIFY(page.config().holidaySyncEnabled);
        QCOMPARE(page.world.holidays.requests(), 1);
        QVERIFY(!syncNow->isEnabled());
        QCOMPARE(syncNow->text(), QStringLiteral("Syncing…"));
        // The wheel turns inside the button, in the icon's place beside its text.
        QVERIFY(!syncNow->icon().isNull());
        // A second start while one runs is ignored.
        tab.syncNationalHolidays();
        QCOMPARE(page.world.holidays.requests(), 1);

        // Moving the clock 3 min before answering shows that the stamp comes from the clock at
        // answer time.
        page.world.advance(std::chrono::minutes(3));
        page.world.holidays.answer(0, calendar());
        QCOMPARE(page.config().holidayCalendar.size(), 2);
        QCOMPARE(page.config().holidayCalendarNames.value("2026-10-01"), QStringLiteral("国庆节"));
        // Stamped by the program's clock, in the form its own refresh writes ("…Z").
        QCOMPARE(page.config().holidayCalendarSyncedAt, WorkDayCalendar::iso8601(page.world.clock.now()));
        QVERIFY(page.config().holidayCalendarSyncedAt->endsWith(u'Z'));
        QVERIFY(syncNow->isEnabled());
        QVERIFY(syncNow->icon().isNull());
        // "Synced" stands 2.5 s on that clock, then the status line is back.
        auto* status = tab.findChild<QLabel*>("syncStatus");
        QVERIFY(tab.findChild<QWidget*>("syncSuccess")->isVisible());
        QVERIFY(!status->isVisible());
        // Still "Synced" at 2499 ms; one more millisecond reaches 2.5 s and the status line
        // returns.
        page.world.advance(std::chrono::milliseconds(2499));
        QVERIFY(!status->isVisible());
        page.world.advance(std::chrono::milliseconds(1));
        QVERIFY(status->isVisible());
        QVERIFY(!tab.findChild<QWidget*>("syncSuccess")->isVisible());
        QVERIFY(status->text().startsWith(QStringLiteral("Last synced: ")));

        // Off and on again with a calendar in store: no new download.
        syncSwitch(tab)->click();
        syncSwitch(tab)->click();
        QCOMPARE(page.world.holidays.requests(), 1);
    }

    void aFailedDownloadSaysWhyInTheInterfaceLanguage()
    {
        PageWorld page([](AppConfig& config) { config.holidaySyncEnabled = true; });
        ScheduleTab tab(page.services);
        tab.show();
        // The start-up's own refresh of the empty calendar may be asking already.
        const int engineRequests = page.world.holidays.requests();
        tab.findChild<QPushButton*>("syncNow")->click();
        QCOMPARE(page.world.holidays.requests(), engineRequests + 1);
        page.world.holidays.answer(engineRequests, networkError());
        auto* error = tab.findChild<QLabel*>("syncError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Network error. Check your connection and try again."));
        // Plain text, so the error message is never read as rich text.
        QCOMPARE(error->textFormat(), Qt::PlainText);
        L::lang = AppLanguage::zh;
        // refresh redraws the stored failure in the new language, since the failure carries both
        // texts.
        tab.refresh();
        QCOMPARE(error->text(), QStringLiteral("网络错误，请检查连接后重试"));
        L::lang = AppLanguage::en;
        QVERIFY(page.config().holidayCalendar.isEmpty());
        QVERIFY(!page.config().holidayCalendarSyncedAt);
        // The next attempt clears the line.
        tab.findChild<QPushButton*>("syncNow")->click();
        QVERIFY(!error->isVisible());
    }

    void aPageClosedDuringTheDownloadStillGetsTheCalendarStored()
    {
        // The answer must be stored even after the page that asked is destroyed; a failure
        // reaching a destroyed page leaves the stored calendar as it was.
        PageWorld page([](AppConfig& config) { config.holidaySyncEnabled = true; });
        // The page's first request takes the index after the engine's own requests.
        const int engineRequests = page.world.holidays.requests();
        auto tab = std::make_unique<ScheduleTab>(page.services);
        tab->syncNationalHolidays();
        tab.reset();
        page.world.holidays.answer(engineRequests, calendar());
        QCOMPARE(page.config().holidayCalendar.size(), 2);

        auto second = std::make_unique<ScheduleTab>(page.services);
        second->syncNationalHolidays();
        second.reset();
        page.world.holidays.answer(engineRequests + 1, networkError());
        QCOMPARE(page.config().holidayCalendar.size(), 2);
    }

    void theCalendarButtonNeedsAnOpenerAndACalendar()
    {
        // Without an openHolidayCalendar callback the calendar button stays hidden.
        PageWorld page([](AppConfig& config) { config.holidaySyncEnabled = true; });
        {
            ScheduleTab tab(page.services);
            tab.show();
            QVERIFY(!tab.findChild<QPushButton*>("viewHolidayCalendar")->isVisible());
        }
        int opened = 0;
        page.services.openHolidayCalendar = [&opened](QWidget*) { ++opened; };
        ScheduleTab tab(page.services);
        tab.show();
        auto* button = tab.findChild<QPushButton*>("viewHolidayCalendar");
        QVERIFY(button->isVisible());
        // The button shows once an opener is set, but stays disabled until a sync stores a
        // calendar.
        QVERIFY(!button->isEnabled());
        tab.syncNationalHolidays();
        // requests() - 1 is the latest request, the one this page just made.
        page.world.holidays.answer(page.world.holidays.requests() - 1, calendar());
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(opened, 1);
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn.
QTEST_MAIN(ScheduleTabTest)
#include "ScheduleTabTest.moc"
