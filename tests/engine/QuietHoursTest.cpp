// Quiet hours, work hours, overtime, the off-work summary and the holiday refresh.
#include "support/EngineWorld.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// Builds an instant in UTC on the tests' fixed Monday, so quiet-hour bounds fall on exact offsets.
QDateTime monday(int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), QTimeZone::utc());
}

// Builds one quiet period from two HH:MM texts, taken as given.
QuietHourPeriod period(const QString& start, const QString& end)
{
    QuietHourPeriod quiet;
    quiet.start = start;
    quiet.end = end;
    return quiet;
}

// Sets a single 12:00–13:00 quiet period. It has the shape configure expects, so it can be passed
// directly.
void lunchQuiet(AppConfig& config)
{
    config.quietHours = {period(QStringLiteral("12:00"), QStringLiteral("13:00"))};
}

} // namespace

// Registers AppPhase so that it can serve as a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(AppPhase)

class QuietHoursTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quietHoursAcrossMidnightHoldTheCycle()
    {
        // The launch is at 21:00, an hour before a quiet period that runs across midnight.
        EngineWorld world(monday(21));
        world.configure([](AppConfig& config) {
            config.quietHours = {period(QStringLiteral("22:00"), QStringLiteral("06:00"))};
        });
        AppState& state = world.launch();
        world.advanceTo(monday(22));
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.isInQuietHours());
        QVERIFY(state.autoQuietPaused());
        // Entering quiet hours closes the open session at 22:00 and leaves no current session.
        QCOMPARE(state.currentSessionId(), std::nullopt);
        // 22:00 to 06:00 the next morning is 8 hours.
        QCOMPARE(state.quietRemainingSeconds(), 8 * 3600);
        QCOMPARE(world.sessions().first().workEnd, QStringLiteral("2026-03-02T22:00:00Z"));
        world.advance(30s);
        QCOMPARE(state.quietRemainingSeconds(), 8 * 3600 - 30);

        // Midnight passes inside the quiet time: the new day starts paused.
        world.advanceTo(monday(23).addSecs(3600 + 60));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.isInQuietHours());

        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(6, 0), QTimeZone::utc()));
        QCOMPARE(state.phase(), AppPhase::working);
        QVERIFY(!state.isInQuietHours());
        QVERIFY(!state.autoQuietPaused());
        QCOMPARE(state.quietRemainingSeconds(), 0);
        // Work resumes at 06:00 with a fresh 3600 s period.
        QCOMPARE(state.remainingSeconds(), 3600);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        // Every row but the last was closed. The last is the session opened at 06:00.
        for (const EngineWorld::SessionRow& row : rows.first(rows.size() - 1))
            QVERIFY(row.workEnd.has_value());
        QVERIFY(!rows.last().workEnd.has_value());
    }

    void startUpInsideQuietHoursPausesAtOnce()
    {
        EngineWorld world(monday(12, 30));
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.isInQuietHours());
        // 12:30 to 13:00 leaves 1800 s. The reason key is built from the period's start and end.
        QCOMPARE(state.quietRemainingSeconds(), 1800);
        QCOMPARE(state.currentActiveQuietReasons(), QSet<QString>{QStringLiteral("qh:12:00-13:00")});
    }

    void endOfWorkHoursShowsTheSummaryOnce()
    {
        EngineWorld world(monday(17));
        world.configure([](AppConfig& config) {
            config.workHoursEnabled = true;
            config.offWorkSummaryEnabled = true;
            config.workMinutes = 25;
            config.alertSound = QStringLiteral("Ping");
        });
        // Launch is at 17:00 with 25-minute periods. The first alert comes at 17:25 and a
        // two-minute break follows, and work resumes at 17:27.
        AppState& state = world.launch();
        world.advance(25min);
        state.confirmBreak();
        world.advance(120s);
        state.confirmReturn();
        // 17:52 the next alert; it is still up when the work hours end.
        world.advanceTo(monday(17, 59));
        QCOMPARE(state.phase(), AppPhase::alerting);
        world.sound.clear();
        world.timeline.clear();

        // 18:00 ends the work hours and replaces the alert with a pause for the outside_work_hours
        // reason.
        world.advanceTo(monday(18));
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(state.currentActiveQuietReasons(), QSet<QString>{QStringLiteral("outside_work_hours")});
        QVERIFY(state.offWorkSummary().has_value());
        // The one break taken this afternoon is counted.
        QCOMPARE(state.offWorkSummary()->breakCount, 1);
        QCOMPARE(state.offWorkSummary()->workMinutes, world.db.todayWorkMinutes());
        // Two sessions of 25 configured minutes (a session counts at most its own length).
        QCOMPARE(state.offWorkSummary()->workMinutes, 50);
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("Ping")});
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::summary);
        // Until 09:00 the next morning.
        QCOMPARE(state.quietRemainingSeconds(), 15 * 3600);

        // The summary is hidden by itself 25 s later. The timeline stamps are offsets from 17:00,
        // so 3600 is 18:00 and 3625 is 18:00:25.
        world.advance(25s);
        QCOMPARE(state.offWorkSummary(), std::nullopt);
        const QList<Timeline::Event> expected{
            {3600, QStringLiteral("overlay hide")}, {3600, QStringLiteral("overlay dismissMenuPanel(false)")},
            {3600, QStringLiteral("phase paused")}, {3600, QStringLiteral("overlay showOffWorkSummary")},
            {3625, QStringLiteral("overlay hide")}, {3625, QStringLiteral("overlay dismissMenuPanel(false)")},
        };
        QCOMPARE(world.timeline.events(), expected);
        state.dismissOffWorkSummary();
        // Dismissing a summary that is already hidden adds no overlay events.
        QCOMPARE(world.timeline.events().size(), expected.size());

        // Overtime and a second end of work the same day show nothing more.
        state.activateOvertime();
        QCOMPARE(state.phase(), AppPhase::working);
        world.advance(1h);
        QCOMPARE(world.timeline.count(QStringLiteral("overlay showOffWorkSummary")), 1);
    }

    void startUpAfterWorkHoursShowsNoSummary()
    {
        // The launch falls after work hours, so the day is paused at start-up and never gets an
        // end-of-work summary.
        EngineWorld world(monday(19));
        world.configure([](AppConfig& config) {
            config.workHoursEnabled = true;
            config.offWorkSummaryEnabled = true;
        });
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::paused);
        world.advance(2h);
        QCOMPARE(state.offWorkSummary(), std::nullopt);
        QCOMPARE(world.timeline.count(QStringLiteral("overlay showOffWorkSummary")), 0);
    }

    void breakRunningWhenQuietBeginsEndsWithoutACheckIn()
    {
        // Launch is at 10:57, so the alert comes at 11:57 and a 300 s break starts then.
        EngineWorld world(monday(10, 57));
        world.configure([](AppConfig& config) {
            lunchQuiet(config);
            config.breakSeconds = 300;
        });
        AppState& state = world.launch();
        world.advance(1h);
        state.confirmBreak();
        world.advanceTo(monday(12));
        // The quiet time at 12:00 cuts the break short. No check-in is shown and no record is
        // written.
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
        QVERIFY(!state.breakCountdown().isRunning());
        QCOMPARE(world.records(), 0);
        const EngineWorld::SessionRow row = world.sessions().first();
        // 11:57 to 12:00 is the 180 s actually rested, and the break is not marked as skipped.
        QCOMPARE(row.breakActualSeconds, 180);
        QVERIFY(!row.skipped);

        world.advanceTo(monday(13));
        QCOMPARE(state.phase(), AppPhase::working);
        // Work at 13:00 opens a second session.
        QCOMPARE(world.sessions().size(), 2);
        QCOMPARE(world.records(), 0);
    }

    void quietTimeClosesTheOpenSession_data()
    {
        QTest::addColumn<bool>("confirmBreak");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<qint64>("expectedBreakSeconds");
        // Where the work part ends when no break was taken: an alert's wait counts to the
        // quiet time, a pause is no work.
        QTest::addColumn<QString>("workEnd");
        QTest::newRow("alert waiting")
            << false << false << qint64(-1) << QStringLiteral("2026-03-02T12:00:00Z");
        QTest::newRow("user pause of work")
            << false << true << qint64(-1) << QStringLiteral("2026-03-02T11:57:00Z");
        // 120 s is the whole span from the break start at 11:58 to 12:00. The paused part after
        // the first 30 s is included.
        QTest::newRow("user pause of a break") << true << true << qint64(120) << QString();
    }

    void quietTimeClosesTheOpenSession()
    {
        QFETCH(bool, confirmBreak);
        QFETCH(bool, pause);
        QFETCH(qint64, expectedBreakSeconds);
        QFETCH(QString, workEnd);
        EngineWorld world(monday(10, 58));
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        // 11:58: the alert (or, paused before it, the work period).
        if (pause && !confirmBreak) {
            world.advance(59min);
            state.togglePause();
        } else {
            world.advance(1h);
        }
        if (confirmBreak) {
            state.confirmBreak();
            world.advance(30s);
            state.togglePause();
        }
        world.advanceTo(monday(12));
        QVERIFY(state.isInQuietHours());
        QCOMPARE(state.phase(), AppPhase::paused);
        // The quiet time closes the session and clears any user pause, whichever phase it held.
        QCOMPARE(state.currentSessionId(), std::nullopt);
        QCOMPARE(state.pausedPhase(), std::nullopt);
        const EngineWorld::SessionRow row = world.sessions().first();
        QVERIFY(row.workEnd.has_value());
        if (expectedBreakSeconds >= 0) {
            QVERIFY(row.breakEnd.has_value());
            QCOMPARE(row.breakActualSeconds, expectedBreakSeconds);
        } else {
            QCOMPARE(row.workEnd, workEnd);
        }
        // Toggling pause inside quiet hours does not resume work.
        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::paused);

        world.advanceTo(monday(13));
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(world.sessions().size(), 2);
        QCOMPARE(world.records(), 0);
    }

    void waitingWhenQuietBeginsDropsTheEarnedBadge()
    {
        EngineWorld world(monday(10, 57));
        // Nine records stored for the day before launch let this break earn a badge once it ends.
        world.insertRecords(QStringLiteral("2026-03-01"), 9);
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        world.advance(1h);
        state.confirmBreak();
        world.advance(120s);
        QVERIFY(state.pendingBadge().has_value());
        world.advanceTo(monday(12));
        QCOMPARE(state.phase(), AppPhase::paused);
        // The badge still pending when quiet begins is dropped and is never celebrated, even after
        // the quiet time ends.
        QCOMPARE(state.pendingBadge(), std::nullopt);
        world.advanceTo(monday(13, 30));
        QCOMPARE(world.celebration.presented(), 0);
    }

    void overtimeLastsWhileItsReasonHolds()
    {
        EngineWorld world(monday(12, 30));
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::paused);
        // Overtime in the middle of lunch resumes work and stores the active reason as skipped.
        state.activateOvertime();
        QCOMPARE(state.phase(), AppPhase::working);
        QVERIFY(!state.isInQuietHours());
        QCOMPARE(state.skippedQuietReasons(), QSet<QString>{QStringLiteral("qh:12:00-13:00")});
        world.advanceTo(monday(13));
        // When the period ends, the skipped reason is cleared, and work simply continues.
        QCOMPARE(state.skippedQuietReasons(), QSet<QString>());
        QCOMPARE(state.phase(), AppPhase::working);
        // The next day's lunch pauses again.
        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(12, 0), QTimeZone::utc()));
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.isInQuietHours());
    }

    void overtimeOnADayOffLastsUntilTheDayChanges()
    {
        // Saturday 7 March.
        EngineWorld world(QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()));
        AppState& state = world.launch();
        QCOMPARE(state.currentActiveQuietReasons(), QSet<QString>{QStringLiteral("non_work_day")});
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(state.quietRemainingSeconds(), 14 * 3600);
        state.activateOvertime();
        world.advanceTo(QDateTime(QDate(2026, 3, 7), QTime(23, 59, 30), QTimeZone::utc()));
        QVERIFY(!state.isInQuietHours());
        QVERIFY(state.phase() != AppPhase::paused);
        // One minute past 23:59:30 crosses midnight. Overtime ends with the day, and the next day
        // is paused again.
        world.advance(1min);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-08"));
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.isInQuietHours());
    }

    void identicalPeriodsGiveOneReason()
    {
        EngineWorld world(monday(12, 30));
        world.configure([](AppConfig& config) {
            // Two identical periods produce one reason key, so one overtime covers both.
            config.quietHours = {period(QStringLiteral("12:00"), QStringLiteral("13:00")),
                                 period(QStringLiteral("12:00"), QStringLiteral("13:00"))};
        });
        AppState& state = world.launch();
        QCOMPARE(state.currentActiveQuietReasons().size(), 1);
        state.activateOvertime();
        world.advance(1min);
        QCOMPARE(state.phase(), AppPhase::working);
    }

    void resetAndRestartDuringQuietHours_data()
    {
        QTest::addColumn<bool>("fullReset");
        QTest::addColumn<AppPhase>("phase");
        QTest::newRow("reset pauses again") << true << AppPhase::paused;
        QTest::newRow("restart keeps counting") << false << AppPhase::working;
    }

    void resetAndRestartDuringQuietHours()
    {
        QFETCH(bool, fullReset);
        QFETCH(AppPhase, phase);
        // Launch is at 12:10, and 12:10 to 13:00 is 3000 s.
        EngineWorld world(monday(12, 10));
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        // A full reset checks quiet hours again and pauses. Restarting the current phase keeps
        // counting.
        if (fullReset)
            state.reset();
        else
            state.restartCurrentPhase();
        QCOMPARE(state.phase(), phase);
        QVERIFY(state.isInQuietHours());
        QCOMPARE(state.quietRemainingSeconds(), 3000);
        world.advanceTo(monday(13));
        QCOMPARE(state.phase(), AppPhase::working);
        QVERIFY(!state.isInQuietHours());
        // At 13:00 both rows end up working with a fresh full period.
        QCOMPARE(state.remainingSeconds(), 3600);
    }

    void staleHolidayCalendarIsRefreshedAtStartUp_data()
    {
        QTest::addColumn<QString>("storedDay");
        QTest::addColumn<int>("requests");
        // A refresh is requested when nothing is stored or only this year's days are. A stored day
        // in the next year counts as up to date and needs no request.
        QTest::newRow("nothing stored") << QString() << 1;
        QTest::newRow("only this year") << QStringLiteral("2026-10-01") << 1;
        QTest::newRow("next year already there") << QStringLiteral("2027-01-01") << 0;
    }

    void staleHolidayCalendarIsRefreshedAtStartUp()
    {
        QFETCH(QString, storedDay);
        QFETCH(int, requests);
        EngineWorld world;
        world.configure([&](AppConfig& config) {
            config.holidaySyncEnabled = true;
            if (!storedDay.isEmpty())
                config.holidayCalendar.insert(storedDay, false);
        });
        AppState& state = world.launch();
        QCOMPARE(world.holidays.requests(), requests);
        if (requests == 0)
            return;
        // The default launch here is 08:00 on the Monday, so the answer arrives at 08:00:10.
        world.advance(10s);
        // Monday 2 March made a holiday: the answer reaches the quiet-hours check at its next run.
        world.holidays.answer(
            0, HolidaySyncSource::Result{
                   {{QStringLiteral("2026-03-02"), false}, {QStringLiteral("2027-01-01"), false}},
                   {{QStringLiteral("2026-03-02"), QStringLiteral("Test")}}});
        // The answer makes the Monday a day off in the running config at once.
        QCOMPARE(state.config().holidayCalendar.value(QStringLiteral("2026-03-02"), true), false);
        QCOMPARE(state.config().holidayCalendarSyncedAt, QStringLiteral("2026-03-02T08:00:10Z"));
        // The saved copy lacks the sync time until the 300 ms save delay passes.
        QCOMPARE(state.lastSavedConfig()->holidayCalendarSyncedAt, std::nullopt);
        world.advance(300ms);
        QCOMPARE(state.lastSavedConfig(), state.config());
        QCOMPARE(world.db.loadConfig().value().holidayCalendarNames.value(QStringLiteral("2026-03-02")),
                 QStringLiteral("Test"));
        // After the save, the next quiet-hours check pauses the Monday as a non-work day.
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(state.currentActiveQuietReasons(), QSet<QString>{QStringLiteral("non_work_day")});
    }

    void failedHolidayDownloadChangesNothing()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.holidaySyncEnabled = true; });
        AppState& state = world.launch();
        const AppConfig before = state.config();
        // A failed download, with its two messages, leaves the config exactly as it was.
        world.holidays.answer(
            0, HolidaySyncSource::Failure{QStringLiteral("网络错误"), QStringLiteral("Network error")});
        world.advance(1s);
        QCOMPARE(state.config(), before);
    }

    void quietTimeEndingDuringAPreviewStillEnds()
    {
        EngineWorld world(monday(12, 30));
        world.configure(lunchQuiet);
        AppState& state = world.launch();
        // The preview starts at 12:59:58, two seconds before the quiet time ends.
        world.advanceTo(monday(12, 59).addSecs(58));
        state.preview(BreakPosition::center);
        world.advance(3s);
        QVERIFY(!state.isPreview());
        // At 13:00:01 the preview is over but the phase is still paused. The end of the quiet time
        // has not yet been applied.
        QCOMPARE(state.phase(), AppPhase::paused);
        world.advanceTo(monday(13).addSecs(30));
        // By 13:00:30 the end of the quiet time has taken effect, so it was not lost to the
        // preview.
        QCOMPARE(state.phase(), AppPhase::working);
        QVERIFY(!state.isInQuietHours());
    }
};

QTEST_GUILESS_MAIN(QuietHoursTest)
#include "QuietHoursTest.moc"
