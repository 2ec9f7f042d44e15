// Start-up, quitting and relaunching, the day change, screen locks and sleep.
#include "support/EngineWorld.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// Where the user is when the program quits.
enum class QuitPoint { working, alerting, breaking, waiting, snoozed, paused, pausedBreak, goalStop };

// Drives a fresh default day to `point`, 40 minutes and some seconds in.
void driveTo(EngineWorld& world, QuitPoint point)
{
    // From launch, working stops 2100 s into the 3600 s period, leaving 1500 s. Paused stops at
    // 3000 s, leaving 600 s, then idles 60 s. Every other point first runs to the alert at 3600 s.
    AppState& state = world.state();
    switch (point) {
    case QuitPoint::working:
        world.advance(2100s);
        return;
    case QuitPoint::paused:
        world.advance(3000s);
        state.togglePause();
        world.advance(60s);
        return;
    case QuitPoint::goalStop:
        world.advance(3600s);
        // With the default goal this only records the break; the goal-stop tests set a goal of 1
        // so that it stops the cycle.
        state.markBreakCompleted();
        return;
    default:
        break;
    }
    world.advance(3600s);
    if (point == QuitPoint::alerting)
        return;
    if (point == QuitPoint::snoozed) {
        state.snoozeBreakFromAlert(10);
        world.advance(60s);
        return;
    }
    // The break runs 30 s before the quit. Waiting adds 120 s more, carrying it past the 120 s
    // default break into the wait for the return.
    state.confirmBreak();
    world.advance(30s);
    if (point == QuitPoint::pausedBreak)
        state.togglePause();
    if (point == QuitPoint::waiting)
        world.advance(120s);
}

} // namespace

// Registering the enums lets the data columns and QFETCH carry QuitPoint and AppPhase values.
Q_DECLARE_METATYPE(QuitPoint)
Q_DECLARE_METATYPE(AppPhase)

class StartupRestoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchStartsWorkAndAsksForOnboarding()
    {
        EngineWorld world;
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::working);
        // The default 60 min period is 3600 s, and one session row is opened for it.
        QCOMPARE(state.remainingSeconds(), 3600);
        QCOMPARE(world.sessions().size(), 1);
        QCOMPARE(state.lastSavedConfig(), state.config());
        QVERIFY(!state.showOnboarding());
        // The onboarding prompt appears between 400 and 500 ms after start, after the system
        // appearance has been applied.
        world.advance(400ms);
        QVERIFY(!state.showOnboarding());
        QCOMPARE(world.appearance.applied(), QList<AppAppearance>{AppAppearance::system});
        world.advance(100ms);
        QVERIFY(state.showOnboarding());
        world.advance(500ms);
        // The menu-panel warm-up is logged by one second after start.
        QCOMPARE(world.timeline.texts(), QStringList{QStringLiteral("overlay warmUpMenuPanelIfNeeded(0)")});
    }

    void noticePermissionIsAskedTwoSecondsAfterStartUp_data()
    {
        QTest::addColumn<bool>("noticesOn");
        QTest::newRow("notices on") << true;
        QTest::newRow("notices off") << false;
    }

    void noticePermissionIsAskedTwoSecondsAfterStartUp()
    {
        QFETCH(bool, noticesOn);
        EngineWorld world;
        world.configure([&](AppConfig& config) { config.preBreakNoticeEnabled = noticesOn; });
        world.launch();
        // The permission request comes at exactly 2000 ms, and only when notices are on.
        world.advance(1999ms);
        QCOMPARE(world.notifier.authorizationRequests(), 0);
        world.advance(1ms);
        QCOMPARE(world.notifier.authorizationRequests(), noticesOn ? 1 : 0);
    }

    void completedOnboardingIsNotAskedAgain()
    {
        EngineWorld world;
        world.db.setOnboardingCompleted(true);
        AppState& state = world.launch();
        world.advance(5s);
        QVERIFY(!state.showOnboarding());
    }

    void relaunchOnTheSameDay_data()
    {
        QTest::addColumn<QuitPoint>("point");
        QTest::addColumn<bool>("breakConfirm");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<bool>("sessionOpened");
        QTest::addColumn<bool>("goalStopped");
        // A work quit resumes with its saved 1500 s despite the 30 min away. A quit from an alert,
        // a break, a wait, a snooze or a paused break returns as an alert with 0 left. With
        // breakConfirm off, a break comes back as a full 120 s break in a new row.
        QTest::newRow("working") << QuitPoint::working << true << AppPhase::working << qint64(1500) << true
                                 << false;
        QTest::newRow("alerting") << QuitPoint::alerting << true << AppPhase::alerting << qint64(0) << false
                                  << false;
        QTest::newRow("breaking") << QuitPoint::breaking << true << AppPhase::alerting << qint64(0) << false
                                  << false;
        QTest::newRow("waiting") << QuitPoint::waiting << true << AppPhase::alerting << qint64(0) << false
                                 << false;
        QTest::newRow("snoozed") << QuitPoint::snoozed << true << AppPhase::alerting << qint64(0) << false
                                 << false;
        QTest::newRow("paused") << QuitPoint::paused << true << AppPhase::paused << qint64(600) << false
                                << false;
        QTest::newRow("paused break")
            << QuitPoint::pausedBreak << true << AppPhase::alerting << qint64(0) << false << false;
        QTest::newRow("breaking, no confirmation")
            << QuitPoint::breaking << false << AppPhase::breaking << qint64(120) << true << false;
    }

    void relaunchOnTheSameDay()
    {
        QFETCH(QuitPoint, point);
        QFETCH(bool, breakConfirm);
        QFETCH(AppPhase, phase);
        QFETCH(qint64, remaining);
        QFETCH(bool, sessionOpened);
        QFETCH(bool, goalStopped);
        EngineWorld world;
        world.launch();
        driveTo(world, point);
        world.quit();
        // The quit closes every open row, so rows counted here are the baseline for any row the
        // relaunch opens.
        const int rowsAtQuit = static_cast<int>(world.sessions().size());
        for (const EngineWorld::SessionRow& row : world.sessions())
            QVERIFY(row.workEnd.has_value());

        world.advance(30min);
        // breakConfirm is changed in the store between the runs, so the relaunch reads the new
        // value.
        world.configure([&](AppConfig& config) { config.breakConfirm = breakConfirm; });
        world.sound.clear();
        AppState& state = world.launch();
        QCOMPARE(state.phase(), phase);
        QCOMPARE(state.remainingSeconds(), remaining);
        QCOMPARE(state.goalAutoStopped(), goalStopped);
        QCOMPARE(state.currentSessionId().has_value(), sessionOpened);
        QCOMPARE(world.sessions().size(), rowsAtQuit + (sessionOpened ? 1 : 0));
        // Coming back into an alert plays no sound.
        QCOMPARE(world.sound.played(), QStringList());
        if (phase == AppPhase::alerting) {
            QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::alert);
            QVERIFY(state.currentReminder().has_value());
            // The break that follows still checks in, without a session row.
            const int records = world.records();
            // Confirming and sitting out the 120 s break adds one record even though no session
            // row was opened.
            state.confirmBreak();
            world.advance(120s);
            QCOMPARE(state.phase(), AppPhase::waiting);
            QCOMPARE(world.records(), records + 1);
        }
        if (phase == AppPhase::working) {
            // 1500 s more reaches the alert, which shows that the restored countdown is the one
            // that runs.
            world.advance(1500s);
            QCOMPARE(state.phase(), AppPhase::alerting);
        }
        if (phase == AppPhase::paused) {
            QCOMPARE(state.pausedPhase(), AppPhase::working);
            // The paused period belongs to a work period of the configured length.
            QCOMPARE(state.currentSessionWorkConfig(), state.config().workMinutes);
            // Resumed, the rest of the period runs in a row of its own.
            state.togglePause();
            QCOMPARE(state.phase(), AppPhase::working);
            // Resuming runs on with the 600 s that were left at the pause.
            QCOMPARE(state.remainingSeconds(), 600);
            QVERIFY(state.currentSessionId().has_value());
            QCOMPARE(world.sessions().size(), rowsAtQuit + 1);
        }
    }

    void goalStopComesBackAsAGoalStop_data()
    {
        QTest::addColumn<bool>("goalStillMet");
        QTest::newRow("goal still met") << true;
        QTest::newRow("goal raised since") << false;
    }

    void goalStopComesBackAsAGoalStop()
    {
        QFETCH(bool, goalStillMet);
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.dailyGoal = 1;
            config.autoPauseOnGoal = true;
        });
        AppState& first = world.launch();
        // An earlier user pause leaves its seconds behind; they must not come back.
        world.advance(600s);
        first.togglePause();
        first.togglePause();
        // 600 + 3000 = 3600 s ends the period, and completing the break meets a goal of 1.
        world.advance(3000s);
        first.markBreakCompleted();
        QVERIFY(first.goalAutoStopped());
        world.quit();
        world.advance(1h);
        if (!goalStillMet)
            world.configure([](AppConfig& config) { config.dailyGoal = 5; });
        AppState& state = world.launch();
        QCOMPARE(state.goalAutoStopped(), goalStillMet);
        QCOMPARE(state.phase(), goalStillMet ? AppPhase::paused : AppPhase::working);
        QCOMPARE(state.pausedPhase(), std::nullopt);
        // A goal stop comes back paused with 0 left. With the goal raised to 5, it comes back as a
        // fresh 3600 s work period.
        QCOMPARE(state.remainingSeconds(), goalStillMet ? 0 : 3600);
    }

    void crashDuringWorkResumesTheLastSavedCountdown()
    {
        EngineWorld world;
        world.launch();
        world.advance(1000s);
        // The crash leaves the session row open.
        world.crash();
        QVERIFY(!world.sessions().first().workEnd.has_value());
        world.advance(600s);
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::working);
        // The 1000 s worked before the crash were never saved, so the countdown resumes at the
        // full 3600 s.
        QCOMPARE(state.remainingSeconds(), 3600);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        // The open row is closed at the crash time: launch at 08:10:00 plus 1000 s gives 08:26:40,
        // not the relaunch 600 s later.
        QCOMPARE(rows[0].workEnd, QStringLiteral("2026-03-02T08:26:40Z"));
    }

    void relaunchOnALaterDayStartsAFreshDay_data()
    {
        QTest::addColumn<bool>("orderly");
        QTest::newRow("quit mid-break") << true;
        QTest::newRow("crash mid-break") << false;
    }

    void relaunchOnALaterDayStartsAFreshDay()
    {
        QFETCH(bool, orderly);
        EngineWorld world;
        world.configure([](AppConfig& config) { config.workMinutes = 30; });
        AppState& first = world.launch();
        // The 30 min period ends and is recorded. A second period runs to its alert, and the break
        // has run 10 s when the program ends.
        world.advance(30min);
        first.markBreakCompleted();
        world.advance(30min);
        first.confirmBreak();
        world.advance(10s);
        if (orderly)
            world.quit();
        else
            world.crash();

        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(9, 0), QTimeZone::utc()));
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::working);
        // The next day starts fresh on the configured 30 min, which is 1800 s, with its counters
        // at zero.
        QCOMPARE(state.remainingSeconds(), 1800);
        QCOMPARE(state.completedCycles(), 0);
        QCOMPARE(state.todayDone(), 0);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        // Two closed rows from the first day and one new row dated the next day.
        QCOMPARE(rows.size(), 3);
        for (const EngineWorld::SessionRow& row : rows.first(2))
            QVERIFY(row.workEnd.has_value());
        QCOMPARE(rows[2].date, QStringLiteral("2026-03-03"));
    }

    void dayChangeAtMidnightStartsTheNewDay()
    {
        EngineWorld world(QDateTime(QDate(2026, 3, 2), QTime(21, 30), QTimeZone::utc()));
        world.configure([](AppConfig& config) {
            config.longBreakEnabled = true;
            config.longBreakInterval = 2;
        });
        AppState& state = world.launch();
        world.advance(1h);
        state.markBreakCompleted();
        world.advance(1h);
        state.markBreakCompleted();
        // With an interval of 2, two completed breaks make the next break a long one.
        QVERIFY(state.upcomingBreakIsLong());
        world.advanceTo(QDateTime(QDate(2026, 3, 2), QTime(23, 50), QTimeZone::utc()));
        state.manualBreak();
        // At 23:50 a manual break takes the long length of 900 s, which runs past midnight.
        QCOMPARE(state.currentBreakTotalSeconds(), 900);
        world.timeline.clear();
        // The check runs every 30 s from start-up; a break running over midnight is dropped.
        world.advanceTo(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59), QTimeZone::utc()));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-02"));
        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 30), QTimeZone::utc()));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.completedCycles(), 0);
        QCOMPARE(state.todayDone(), 0);
        QVERIFY(!state.upcomingBreakIsLong());
        QCOMPARE(state.currentBreakActivity(), std::nullopt);
        QVERIFY(!state.breakCountdown().isRunning());
        QVERIFY(world.timeline.texts().contains(QStringLiteral("overlay hide")));
        // The break that crossed midnight was dropped, so only the two completed earlier count.
        QCOMPARE(world.records(), 2);
        // Start-up at 21:30 puts a day check on 00:00:00, where the new period begins; 30 s later
        // 3600 − 30 = 3570 s remain.
        QCOMPARE(state.remainingSeconds(), 3570);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.last().date, QStringLiteral("2026-03-03"));
        for (const EngineWorld::SessionRow& row : rows.first(rows.size() - 1))
            QVERIFY(row.workEnd.has_value());
    }

    void screenLockRestartsTheWorkPeriod_data()
    {
        QTest::addColumn<int>("phaseSeconds");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<qint64>("lockSeconds");
        QTest::addColumn<bool>("resetOnLock");
        QTest::addColumn<bool>("restarted");
        // A 5 s lock changes nothing, while a 10 s lock restarts work. Alerts and breaks restart
        // too, a pause survives even an hour, and with the setting off nothing restarts.
        QTest::newRow("working, 5 s") << 600 << false << false << qint64(5) << true << false;
        QTest::newRow("working, 10 s") << 600 << false << false << qint64(10) << true << true;
        QTest::newRow("working, 10 min") << 600 << false << false << qint64(600) << true << true;
        QTest::newRow("alerting, 15 s") << 3600 << false << false << qint64(15) << true << true;
        QTest::newRow("breaking, 15 s") << 3600 << true << false << qint64(15) << true << true;
        QTest::newRow("paused, 1 h") << 600 << false << true << qint64(3600) << true << false;
        QTest::newRow("setting off, 1 h") << 600 << false << false << qint64(3600) << false << false;
    }

    void screenLockRestartsTheWorkPeriod()
    {
        QFETCH(int, phaseSeconds);
        QFETCH(bool, confirm);
        QFETCH(bool, pause);
        QFETCH(qint64, lockSeconds);
        QFETCH(bool, resetOnLock);
        QFETCH(bool, restarted);
        EngineWorld world;
        world.configure([&](AppConfig& config) { config.resetOnScreenLock = resetOnLock; });
        AppState& state = world.launch();
        world.advance(std::chrono::seconds(phaseSeconds));
        if (confirm)
            state.confirmBreak();
        if (pause)
            state.togglePause();
        const AppPhase before = state.phase();
        const qint64 remainingBefore = state.remainingSeconds();
        const int rowsBefore = static_cast<int>(world.sessions().size());
        world.sessionEvents.lock();
        // The clock jumps while the screen is locked, so no tick runs until the unlock.
        world.clock.jump(std::chrono::seconds(lockSeconds));
        world.sessionEvents.unlock();
        if (restarted) {
            QCOMPARE(state.phase(), AppPhase::working);
            QCOMPARE(state.remainingSeconds(), 3600);
            QCOMPARE(world.sessions().size(), rowsBefore + 1);
            // The row that was open before the lock is closed, and the restart opens one more.
            QVERIFY(world.sessions().at(rowsBefore - 1).workEnd.has_value());
            QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
            QVERIFY(!state.breakCountdown().isRunning());
        } else {
            QCOMPARE(state.phase(), before);
            QCOMPARE(state.remainingSeconds(), remainingBefore);
            QCOMPARE(world.sessions().size(), rowsBefore);
        }
        // screenLockTime stays set only when resetOnScreenLock is off.
        QCOMPARE(state.screenLockTime().has_value(), !resetOnLock);
        // No row adds a record: a restarted break is not counted as done.
        QCOMPARE(world.records(), 0);
    }

    void sleepPastTheEndOfWorkAlertsAtTheFirstTick()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(2600s);
        QCOMPARE(state.remainingSeconds(), 1000);
        // After 2600 s, 1000 s remain. The 2 h jump runs no tick, so the phase is unchanged until
        // the next second's tick alerts with one sound.
        world.clock.jump(2h);
        QCOMPARE(state.phase(), AppPhase::working);
        world.advance(1s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QCOMPARE(world.sound.played().size(), 1);
    }

    void wakeOnALaterDayChangesTheDay()
    {
        EngineWorld world(QDateTime(QDate(2026, 3, 2), QTime(23, 0), QTimeZone::utc()));
        AppState& state = world.launch();
        world.advance(20min);
        state.togglePause();
        // From 23:20 a 9 h jump lands at 08:20 on the next day. On wake the day change drops the
        // pause and starts a fresh 3600 s period.
        world.clock.jump(9h);
        world.sessionEvents.wake();
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        QCOMPARE(state.pausedPhase(), std::nullopt);
    }

    void wakeOnTheSameDayRefreshesTheCounters()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // These records are written behind the engine. The same-day wake reloads today's count as
        // 3 without opening a row.
        world.insertRecords(QStringLiteral("2026-03-02"), 3);
        world.clock.jump(20min);
        world.sessionEvents.wake();
        QCOMPARE(state.todayDone(), 3);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-02"));
        QCOMPARE(world.sessions().size(), 1);
    }
};

QTEST_GUILESS_MAIN(StartupRestoreTest)
#include "StartupRestoreTest.moc"
