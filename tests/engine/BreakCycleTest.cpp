// Whole break cycles in virtual time: work, alert, break, return, and the ways out of
// the alert and the break.
#include "../store/HeldLock.h"
#include "support/EngineWorld.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace std::chrono_literals;
using Event = Timeline::Event;

namespace {

// Where the work of a period stops.
enum class WorkStop { workHoursEnd, panelBreak, periodEnd, confirmedBreak, pause, goalMet };

// What refreshes today's statistics while an alert waits for its break.
enum class AlertRefresh { none, wake, goalChange, storeReadAgain, import, breakThenWake };

// Looks up today's entry in the week data by the date both starting clocks in this file fall on; a
// missing entry gives -1, which no expected figure equals.
int weekWorkToday(const AppState& state)
{
    for (const DayValue& day : state.weekWorkData()) {
        if (day.date == QStringLiteral("2026-03-02"))
            return day.value;
    }
    return -1;
}

// Streak figures as the tray panel and the statistics window show them.
QString streakFigures(qint64 current, qint64 longest, bool goalReached)
{
    // All three figures go into one string, so a failed QCOMPARE shows them side by side.
    return QStringLiteral("streak %1, longest %2, goal %3")
        .arg(current)
        .arg(longest)
        .arg(goalReached ? QStringLiteral("reached") : QStringLiteral("not reached"));
}

QString streakFigures(const AppState& state)
{
    // The goal counts as reached when today's check-ins are at least the goal in force now.
    return streakFigures(state.currentStreak(), state.maxStreak(),
                         state.todayDone() >= state.config().dailyGoal);
}

} // namespace

// The enums need registering to serve as QTest data columns.
Q_DECLARE_METATYPE(WorkStop)
Q_DECLARE_METATYPE(AlertRefresh)

class BreakCycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultDayRunsWorkAlertBreakReturn()
    {
        // The default world: 60-minute work periods and 120-second breaks, starting at 2026-03-02
        // 08:00 UTC, as the session rows below show.
        EngineWorld world;
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        const qint64 firstSession = state.currentSessionId().value();

        world.advance(3600s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QCOMPARE(state.remainingSeconds(), 0);
        // Glass is the alert sound in the default world, played once when the period runs out.
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("Glass")});
        QVERIFY(state.currentReminder().has_value());

        // Ten seconds pass in the alert before the break is confirmed, so the work part ends at
        // the confirmation, 09:00:10, not at 09:00:00.
        world.advance(10s);
        state.confirmBreak();
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(state.remainingSeconds(), 120);
        QCOMPARE(state.currentBreakTotalSeconds(), 120);
        QVERIFY(state.currentBreakActivity().has_value());
        QCOMPARE(state.breakCountdown().remaining(), 120);

        // The break runs from 3610 s to 3730 s; the check-in is recorded when it ends, before the
        // return.
        world.advance(120s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(state.completedCycles(), 1);
        QCOMPARE(world.records(), 1);

        world.advance(5s);
        state.confirmReturn();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        // The return opens a new session.
        QVERIFY(state.currentSessionId() != firstSession);

        // Each event pairs a virtual second with what happened; the panel warms up one second
        // after launch.
        const QList<Event> expected{
            {1, QStringLiteral("overlay warmUpMenuPanelIfNeeded(0)")},
            {3600, QStringLiteral("phase alerting")},
            {3600, QStringLiteral("overlay showAlert")},
            {3610, QStringLiteral("phase breaking")},
            {3610, QStringLiteral("overlay pinMenuPanel")},
            {3730, QStringLiteral("phase waiting")},
            {3730, QStringLiteral("overlay menuPanelContentDidChange")},
            {3735, QStringLiteral("overlay hide")},
            {3735, QStringLiteral("phase working")},
        };
        QCOMPARE(world.timeline.events(), expected);

        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].workStart, QStringLiteral("2026-03-02T08:00:00Z"));
        QCOMPARE(rows[0].workEnd, QStringLiteral("2026-03-02T09:00:10Z"));
        QCOMPARE(rows[0].breakStart, QStringLiteral("2026-03-02T09:00:10Z"));
        QCOMPARE(rows[0].breakEnd, QStringLiteral("2026-03-02T09:02:10Z"));
        QCOMPARE(rows[0].breakActualSeconds, 120);
        QCOMPARE(rows[0].skipped, false);
        // Work minutes are whole: the 3610 s from start to end give 60.
        QCOMPARE(rows[0].workMinutes, 60);
        // The new session began at the return, 3735 s after 08:00.
        QCOMPARE(rows[1].workStart, QStringLiteral("2026-03-02T09:02:15Z"));
        QVERIFY(!rows[1].workEnd.has_value());
    }

    void confirmationOffStartsTheBreakAtOnce()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.breakConfirm = false;
            // With the centre position the break uses show(120) instead of the pinned menu panel,
            // and the panel is dismissed first.
            config.breakPosition = BreakPosition::center;
        });
        AppState& state = world.launch();
        world.advance(3600s);
        // Without confirmation there is no alerting phase: the break starts at 3600 s, as the
        // timeline shows.
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("Glass")});
        const QList<Event> expected{
            {1, QStringLiteral("overlay warmUpMenuPanelIfNeeded(0)")},
            {3600, QStringLiteral("phase breaking")},
            {3600, QStringLiteral("overlay dismissMenuPanel(true)")},
            {3600, QStringLiteral("overlay show(120)")},
        };
        QCOMPARE(world.timeline.events(), expected);
    }

    void emptyReminderListGivesTheDefaultAlertTextAndNoBreakText()
    {
        // The language is set before the world is built, so the fallback text comes out in
        // English.
        L::lang = AppLanguage::en;
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.reminders = QStringList{QStringLiteral("[]")};
            config.language = AppLanguage::en;
        });
        AppState& state = world.launch();
        // The stored "[]" reads back as the two default reminders; clear them for real.
        state.editConfig([](AppConfig& config) { config.reminders.clear(); });
        world.advance(3600s);
        // With no reminders left, the alert falls back to the default text, and the break shows no
        // reminder at all.
        QCOMPARE(state.currentReminder(), QStringLiteral("Time for a break"));
        state.confirmBreak();
        QCOMPARE(state.currentReminder(), std::nullopt);
    }

    void longBreakRhythm_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<QList<qint64>>("lengths");
        // The break is long when the number of earlier check-ins is a positive multiple of the
        // interval. With 4, the fifth break follows four check-ins; with 2, the third, fifth and
        // seventh follow 2, 4 and 6. The first break follows zero and is short in every row.
        QTest::newRow("every 4th check-in")
            << true << qint64(4) << QList<qint64>{120, 120, 120, 120, 900, 120, 120};
        QTest::newRow("every 2nd check-in")
            << true << qint64(2) << QList<qint64>{120, 120, 900, 120, 900, 120, 900};
        // An interval of 0, put straight into the live config, gives no long break at all.
        QTest::newRow("interval 0 never")
            << true << qint64(0) << QList<qint64>{120, 120, 120, 120, 120, 120, 120};
        QTest::newRow("switched off")
            << false << qint64(4) << QList<qint64>{120, 120, 120, 120, 120, 120, 120};
    }

    void longBreakRhythm()
    {
        QFETCH(bool, enabled);
        QFETCH(qint64, interval);
        QFETCH(QList<qint64>, lengths);
        EngineWorld world;
        world.configure([&](AppConfig& config) {
            // Twenty-minute periods keep the seven cycles short, and with no confirmation each
            // break begins as soon as its period ends.
            config.workMinutes = 20;
            config.breakConfirm = false;
        });
        AppState& state = world.launch();
        // Straight into the live record: loading would keep the interval in its range.
        state.editConfig([&](AppConfig& config) {
            config.longBreakEnabled = enabled;
            config.longBreakInterval = interval;
        });
        QList<qint64> seen;
        for (int cycle = 0; cycle < lengths.size(); ++cycle) {
            world.advance(20min);
            QCOMPARE(state.phase(), AppPhase::breaking);
            seen.append(state.currentBreakTotalSeconds());
            // Advancing by exactly the break's own length ends it and leaves the engine waiting
            // for the return.
            world.advance(std::chrono::seconds(state.currentBreakTotalSeconds()));
            QCOMPARE(state.phase(), AppPhase::waiting);
            state.confirmReturn();
        }
        QCOMPARE(seen, lengths);
    }

    void snoozeContinuesTheSameWorkPeriod()
    {
        EngineWorld world;
        // The notice is turned on so the test can show the snooze sends no second one.
        world.configure([](AppConfig& config) { config.preBreakNoticeEnabled = true; });
        AppState& state = world.launch();
        const qint64 session = state.currentSessionId().value();
        world.advance(3600s);
        QCOMPARE(world.notifier.notices().size(), 1);
        // A 5-minute snooze leaves 300 s in the same work period.
        state.snoozeBreakFromAlert(5);
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 300);
        QVERIFY(state.snoozeActive());
        QCOMPARE(state.currentSessionId(), session);
        // The session keeps the 60 minutes worked before the alert.
        QCOMPARE(state.currentSessionWorkMinutes(), 60);
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);

        world.advance(300s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QVERIFY(!state.snoozeActive());
        // When the snooze runs out the alert comes back with its sound, played for the second
        // time, but no second notice.
        QCOMPARE(world.notifier.notices().size(), 1);
        QCOMPARE(world.sound.played().size(), 2);
        // Still one row: a snooze opens no new session.
        QCOMPARE(world.sessions().size(), 1);
    }

    void answersToTheAlertOnlyActWhileAlerting()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // At 60 s the engine is working, so none of the three answers below applies.
        world.advance(60s);
        state.skipBreakFromAlert();
        state.snoozeBreakFromAlert(5);
        state.markBreakCompleted();
        QCOMPARE(state.phase(), AppPhase::working);
        // 3600 - 60 = 3540: the ignored calls left the countdown alone.
        QCOMPARE(state.remainingSeconds(), 3540);
        QCOMPARE(world.sessions().size(), 1);
        QCOMPARE(world.records(), 0);
        // Only the warm-up event: nothing was shown or changed.
        QVERIFY(world.timeline.events().size() == 1);
    }

    void skipFromTheAlertRecordsASkippedSession()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        state.skipBreakFromAlert();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.todaySkipCount(), 1);
        QCOMPARE(state.completedCycles(), 0);
        QCOMPARE(world.records(), 0);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        // A skip records 0 break seconds, unlike the absent value that a reported break leaves.
        QCOMPARE(rows[0].breakActualSeconds, 0);
        QVERIFY(rows[0].skipped);
        // The work part ends at the instant of the skip, 3600 s after 08:00.
        QCOMPARE(rows[0].workEnd, QStringLiteral("2026-03-02T09:00:00Z"));
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
    }

    void thirdSkipClickEndsTheBreakAsSkipped()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        state.confirmBreak();
        // The three clicks land at 3630 s, 3631 s and 3632 s.
        world.advance(30s);
        state.skipBreakClicked();
        world.advance(1s);
        state.skipBreakClicked();
        // Two clicks are not enough to end the break.
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(state.breakSkipCount(), 2);
        QCOMPARE(state.lastSkipClickTime(), world.at(3631));
        world.advance(1s);
        state.skipBreakClicked();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        QCOMPARE(state.todaySkipCount(), 1);
        QCOMPARE(world.records(), 0);
        QVERIFY(!state.breakCountdown().isRunning());
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].skipped);
        // 32 = 3632 - 3600: the break time up to the third click is kept, even though the break
        // counts as skipped.
        QCOMPARE(rows[0].breakActualSeconds, 32);

        world.advance(3600s);
        state.confirmBreak();
        // The next break starts counting clicks from zero.
        QCOMPARE(state.breakSkipCount(), 0);
    }

    void alreadyRestedChecksInWithoutACountdown()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        // Reporting from the alert counts a check-in at once, with no break countdown.
        state.markBreakCompleted();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.completedCycles(), 1);
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(world.records(), 1);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        // No break was measured, so the value is absent rather than the 0 a skip stores.
        QCOMPARE(rows[0].breakActualSeconds, std::nullopt);
        QVERIFY(!rows[0].skipped);
        QVERIFY(rows[0].breakEnd.has_value());
    }

    void activityHoldsTheBreakCountdown()
    {
        L::lang = AppLanguage::en;
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.breakDetectSound = true;
            config.language = AppLanguage::en;
        });
        AppState& state = world.launch();
        world.advance(3600s);
        state.confirmBreak();
        world.sound.clear();
        // Busy from the start: the ticks within the first 4 s count anyway.
        world.idle.setIdle(0);
        world.advance(3s);
        // 120 - 3 = 117: the first three busy seconds still count.
        QCOMPARE(state.remainingSeconds(), 117);
        QCOMPARE(state.breakWarning(), QString());
        world.advance(10s);
        // The countdown holds at 117 for ten busy seconds, with a warning and one Tink for each
        // held second.
        QCOMPARE(state.remainingSeconds(), 117);
        QCOMPARE(state.breakWarning(), QStringLiteral("Activity detected, countdown paused"));
        QCOMPARE(world.sound.played(), QStringList(10, QStringLiteral("Tink")));
        // An idle time of 5 s counts as away again, so the next tick counts down.
        world.idle.setIdle(5);
        world.advance(1s);
        QCOMPARE(state.remainingSeconds(), 116);
        QCOMPARE(state.breakWarning(), QString());
        world.advance(116s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        // 130 = 3 + 10 + 1 + 116: the held seconds are part of the break's actual length.
        QCOMPARE(world.sessions().first().breakActualSeconds, 130);
    }

    void pauseHoldsWorkAndBreak()
    {
        EngineWorld world;
        AppState& state = world.launch();
        const qint64 session = state.currentSessionId().value();
        // Paused at 2400 s: 1200 s left and 40 minutes worked.
        world.advance(2400s);
        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(state.pausedRemaining(), 1200);
        QCOMPARE(state.currentSessionWorkMinutes(), 40);
        // Ten paused minutes change nothing.
        world.advance(600s);
        QCOMPARE(state.remainingSeconds(), 1200);
        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 1200);
        // Resumed at 3000 s, so the target is 3000 + 1200 = 4200 s.
        QCOMPARE(state.targetTime(), world.at(3000 + 1200));
        QCOMPARE(state.currentSessionId(), session);

        // The alert comes at 4200 s and is confirmed there; 50 s later 70 s of break are left.
        world.advance(1200s);
        state.confirmBreak();
        world.advance(50s);
        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(state.pausedPhase(), AppPhase::breaking);
        QVERIFY(!state.breakCountdown().isRunning());
        // A paused break takes the panel down.
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
        // A paused break neither runs out nor checks in.
        world.advance(600s);
        QCOMPARE(state.phase(), AppPhase::paused);
        QCOMPARE(world.records(), 0);
        QCOMPARE(state.remainingSeconds(), 70);

        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::breaking);
        // Resuming brings the menu panel back.
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::menuPanel);
        // The countdown resumes from 70: after 69 s the break is still on, and the 70th second
        // ends it.
        world.advance(69s);
        QCOMPARE(state.phase(), AppPhase::breaking);
        world.advance(1s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        QCOMPARE(world.records(), 1);
    }

    void pauseDoesNothingWhileAConfirmationWaits_data()
    {
        QTest::addColumn<int>("answerAfter");
        // 0 tries the pause in the alert; 120 confirms and lets the break run out, so the pause is
        // tried while the return waits.
        QTest::newRow("alerting") << 0;
        QTest::newRow("waiting") << 120;
    }

    void pauseDoesNothingWhileAConfirmationWaits()
    {
        QFETCH(int, answerAfter);
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        if (answerAfter > 0) {
            state.confirmBreak();
            world.advance(std::chrono::seconds(answerAfter));
        }
        const AppPhase before = state.phase();
        state.togglePause();
        QCOMPARE(state.phase(), before);
        // The refused pause leaves no paused phase behind either.
        QCOMPARE(state.pausedPhase(), std::nullopt);
    }

    void resetAndRestartStartAFreshPeriodFromAnyPhase_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("workSeconds");
        QTest::addColumn<int>("breakSeconds");
        QTest::addColumn<bool>("pause");
        // Columns: restart or reset, work seconds first, break seconds after confirming (-1 for no
        // break), and whether to pause first. 125 outlasts the 120 s break, so those rows act
        // while the return waits.
        QTest::newRow("reset while working") << false << 1200 << -1 << false;
        QTest::newRow("reset while alerting") << false << 3600 << -1 << false;
        QTest::newRow("reset during a break") << false << 3600 << 30 << false;
        QTest::newRow("reset while waiting") << false << 3600 << 125 << false;
        QTest::newRow("restart during a paused break") << true << 3600 << 30 << true;
        QTest::newRow("restart while waiting") << true << 3600 << 125 << false;
        QTest::newRow("restart during a paused work period") << true << 1200 << -1 << true;
    }

    void resetAndRestartStartAFreshPeriodFromAnyPhase()
    {
        QFETCH(bool, restart);
        QFETCH(int, workSeconds);
        QFETCH(int, breakSeconds);
        QFETCH(bool, pause);
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(std::chrono::seconds(workSeconds));
        if (breakSeconds >= 0) {
            state.confirmBreak();
            world.advance(std::chrono::seconds(breakSeconds));
        }
        if (pause)
            state.togglePause();
        // Ten more seconds, so that "now" differs from where the work or break began.
        world.advance(10s);
        const qint64 oldSession = state.currentSessionId().value();
        // The alert sound token is captured so the test can show that both actions replace it.
        const QString token = state.alertSoundBurstToken();
        const int records = world.records();

        if (restart)
            state.restartCurrentPhase();
        else
            state.reset();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        QCOMPARE(state.pausedPhase(), std::nullopt);
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
        QVERIFY(!state.breakCountdown().isRunning());
        QVERIFY(state.alertSoundBurstToken() != token);
        // A check-in recorded at a finished break stays; neither action adds or removes records.
        QCOMPARE(world.records(), records);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, oldSession);
        // The old work part ends now, or kept the end its break gave it.
        const QDateTime workEnd = breakSeconds >= 0 ? world.at(workSeconds) : world.clock.now();
        QCOMPARE(rows[0].workEnd, Database::instantText(workEnd));
        QVERIFY(!rows[1].workEnd.has_value());
        QCOMPARE(state.currentSessionId(), rows[1].id);
    }

    void cycleStepsAreTraced_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("line");
        // Rows with no action check lines written without an answer: the notice 60 s before the
        // break, and the alert at 3600 s.
        QTest::newRow("notice") << QString() << QStringLiteral("menu_window")
                                << QStringLiteral("preBreakNotice fired: 60s before normal break");
        QTest::newRow("alert") << QString() << QStringLiteral("menu_window")
                               << QStringLiteral("onWorkDone -> alerting");
        QTest::newRow("confirm") << QStringLiteral("confirm") << QStringLiteral("top_right")
                                 << QStringLiteral("confirmBreak position=top_right");
        QTest::newRow("skip") << QStringLiteral("skip") << QStringLiteral("top_left")
                              << QStringLiteral("skipBreakFromAlert position=top_left");
        QTest::newRow("snooze") << QStringLiteral("snooze") << QStringLiteral("center")
                                << QStringLiteral("snoozeBreakFromAlert minutes=10 position=center");
        QTest::newRow("already rested") << QStringLiteral("report") << QStringLiteral("fullscreen")
                                        << QStringLiteral("markBreakCompleted phase=alerting");
        QTest::newRow("break over") << QStringLiteral("break") << QStringLiteral("menu_window")
                                    << QStringLiteral("onBreakDone -> waiting");
    }

    void cycleStepsAreTraced()
    {
        QFETCH(QString, action);
        QFETCH(QString, position);
        QFETCH(QString, line);
        // A development build world, whose probe log the test reads.
        EngineWorld world(EngineWorld::defaultStart(), EngineWorld::developmentBuild());
        world.configure([&](AppConfig& config) {
            config.breakPosition = BreakPositions::fromRawValue(position).value();
            config.preBreakNoticeEnabled = true;
        });
        AppState& state = world.launch();
        world.advance(3600s);
        if (action == QLatin1String("confirm"))
            state.confirmBreak();
        else if (action == QLatin1String("skip"))
            state.skipBreakFromAlert();
        else if (action == QLatin1String("snooze"))
            state.snoozeBreakFromAlert(10);
        else if (action == QLatin1String("report"))
            state.markBreakCompleted();
        else if (action == QLatin1String("break")) {
            // The "break" row confirms and lets the 120 s break run out.
            state.confirmBreak();
            world.advance(120s);
        }
        const QString log = world.probeLog();
        // The expected text must follow "] " and end at a newline, so it has to be a line's whole
        // message, not a prefix; on failure the whole log is printed.
        QVERIFY2(log.contains(QStringLiteral("] ") + line + QLatin1Char('\n')), qPrintable(log));
    }

    void reachingTheDailyGoalStopsTheCycle_data()
    {
        QTest::addColumn<bool>("reportTaken");
        QTest::newRow("return after the break") << false;
        QTest::newRow("break reported as taken") << true;
    }

    void reachingTheDailyGoalStopsTheCycle()
    {
        QFETCH(bool, reportTaken);
        EngineWorld world;
        world.configure([](AppConfig& config) {
            // Thirty-minute periods with a goal of 2 and auto-pause, so the second check-in meets
            // the goal.
            config.workMinutes = 30;
            config.dailyGoal = 2;
            config.autoPauseOnGoal = true;
        });
        AppState& state = world.launch();
        for (int cycle = 0; cycle < 2; ++cycle) {
            world.advance(30min);
            QCOMPARE(state.phase(), AppPhase::alerting);
            if (reportTaken) {
                state.markBreakCompleted();
            } else {
                state.confirmBreak();
                world.advance(120s);
                state.confirmReturn();
            }
        }
        // After the second check-in the cycle stops: paused, no time left, no open session, and
        // every row closed.
        QCOMPARE(state.phase(), AppPhase::paused);
        QVERIFY(state.goalAutoStopped());
        QCOMPARE(state.remainingSeconds(), 0);
        QCOMPARE(state.currentSessionId(), std::nullopt);
        for (const EngineWorld::SessionRow& row : world.sessions())
            QVERIFY(row.workEnd.has_value());
        // Toggling the pause does not resume a stop at the goal.
        state.togglePause();
        QCOMPARE(state.phase(), AppPhase::paused);
        world.advance(2h);
        QCOMPARE(state.phase(), AppPhase::paused);
        // Two hours later the engine is still paused, with only the two check-ins.
        QCOMPARE(world.records(), 2);
    }

    void badgeFoundByTheCheckInIsCelebratedAtTheReturn_data()
    {
        QTest::addColumn<qint64>("dailyGoal");
        QTest::addColumn<int>("twoDaysAgo");
        QTest::addColumn<int>("yesterday");
        QTest::addColumn<QString>("celebrated");
        // Today's one check-in is added to the days before: with goal 8, 9 + 1 = 10 in total; with
        // goal 1, 1, 1, 1 is three days in a row; 5, 4, 1 earns both, and the streak badge is the
        // one shown.
        QTest::newRow("tenth check-in")
            << qint64(8) << 0 << 9 << QStringLiteral("celebration present(10 total)");
        QTest::newRow("third day in a row")
            << qint64(1) << 1 << 1 << QStringLiteral("celebration present(3)");
        QTest::newRow("both at once: the streak wins")
            << qint64(1) << 5 << 4 << QStringLiteral("celebration present(3)");
        QTest::newRow("nothing earned") << qint64(8) << 0 << 0 << QString();
    }

    void badgeFoundByTheCheckInIsCelebratedAtTheReturn()
    {
        QFETCH(qint64, dailyGoal);
        QFETCH(int, twoDaysAgo);
        QFETCH(int, yesterday);
        QFETCH(QString, celebrated);
        EngineWorld world;
        world.insertRecords(QStringLiteral("2026-02-28"), twoDaysAgo);
        world.insertRecords(QStringLiteral("2026-03-01"), yesterday);
        world.configure([&](AppConfig& config) {
            config.dailyGoal = dailyGoal;
            // Ping is the alert sound, so any Glass heard comes from the celebration alone.
            config.alertSound = QStringLiteral("Ping");
        });
        AppState& state = world.launch();
        // The alert at 3600 s is confirmed at once, so the break ends at 3720 s, and that is when
        // the badge becomes pending.
        world.advance(3600s);
        state.confirmBreak();
        world.advance(120s);
        QCOMPARE(state.pendingBadge().has_value(), !celebrated.isEmpty());
        world.advance(10s);
        // The return at 3730 s moves the badge from pending to presented.
        state.confirmReturn();
        QCOMPARE(state.pendingBadge(), std::nullopt);
        world.advance(1s);
        const QStringList expected = celebrated.isEmpty() ? QStringList() : QStringList{celebrated};
        QStringList presented;
        for (const Event& event : world.timeline.events()) {
            if (event.what.startsWith(QStringLiteral("celebration")))
                presented.append(event.what);
        }
        QCOMPARE(presented, expected);
        QCOMPARE(world.sound.played().count(QStringLiteral("Glass")), celebrated.isEmpty() ? 0 : 1);
        if (!celebrated.isEmpty()) {
            // The celebration is the last event, at 3730 s, the moment of the return.
            QCOMPARE(world.timeline.events().last().second, 3730);
            QVERIFY(state.celebrateBadge().has_value());
        }
    }

    // The goal changed in the day's first period: that session keeps the goal it began
    // with, yet today counts at the goal in force at once, as "Daily goal reached!" does,
    // for the streaks and their badge, while the return awaits, after it and after a restart.
    void theStreakCountsTodayAtTheGoalInForce_data()
    {
        QTest::addColumn<qint64>("startGoal");
        QTest::addColumn<qint64>("goalSet");
        QTest::addColumn<int>("eachDayBefore"); // check-ins on each of the two days before
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("met");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<int>("streakAtStartGoal"); // once the goal is set back
        QTest::addColumn<bool>("stopAtGoal");
        // Lowered to 1, today's single check-in meets the goal: streak 1, and set back to 2 it
        // drops to 0. Raised to 2 it is missed: 0, and back at 1 it is 1. With one check-in on
        // each day before and goal 1, three days run and the badge is due. With two each and goal
        // 2, today misses: 2 from the days before, and back at 1, 3.
        QTest::newRow("lowered to the day's check-in")
            << qint64(2) << qint64(1) << 0 << 1 << true << false << 0 << false;
        QTest::newRow("raised past the day's check-in")
            << qint64(1) << qint64(2) << 0 << 0 << false << false << 1 << false;
        QTest::newRow("lowered: a third day in a row")
            << qint64(2) << qint64(1) << 1 << 3 << true << true << 0 << false;
        QTest::newRow("raised: no third day yet")
            << qint64(1) << qint64(2) << 2 << 2 << false << false << 3 << false;
        // No session begins after the change: today's last one takes the goal set.
        QTest::newRow("lowered, the cycle stops at the goal")
            << qint64(2) << qint64(1) << 0 << 1 << true << false << 0 << true;
    }

    void theStreakCountsTodayAtTheGoalInForce()
    {
        QFETCH(qint64, startGoal);
        QFETCH(qint64, goalSet);
        QFETCH(int, eachDayBefore);
        QFETCH(int, streak);
        QFETCH(bool, met);
        QFETCH(bool, badge);
        QFETCH(int, streakAtStartGoal);
        QFETCH(bool, stopAtGoal);
        EngineWorld world;
        world.insertRecords(QStringLiteral("2026-02-28"), eachDayBefore);
        world.insertRecords(QStringLiteral("2026-03-01"), eachDayBefore);
        world.configure([&](AppConfig& config) {
            config.dailyGoal = startGoal;
            config.autoPauseOnGoal = stopAtGoal;
        });
        AppState& state = world.launch();
        // The goal is changed 10 minutes into the first period; the debounce then lets it be
        // saved.
        world.advance(10min);
        state.editConfig([&](AppConfig& config) { config.dailyGoal = goalSet; });
        world.advance(AppState::kAutoSaveDebounce);
        // The rest of the period runs out, bringing the alert.
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::alerting);
        state.confirmBreak();
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::waiting);

        // Current and longest both equal the streak: the days inserted before hold no longer run.
        const QString expected = streakFigures(streak, streak, met);
        QCOMPARE(streakFigures(state), expected);
        QCOMPARE(state.pendingBadge().has_value(), badge);

        state.confirmReturn();
        world.advance(1s);
        QCOMPARE(streakFigures(state), expected);
        QCOMPARE(world.celebration.presented(), badge ? 1 : 0);
        QCOMPARE(state.goalAutoStopped(), stopAtGoal);
        // The session open at the change takes the goal set, as does the next.
        QList<qint64> sessionGoals;
        for (const EngineWorld::SessionRow& row : world.sessions())
            sessionGoals.append(row.dailyGoal);
        // Both sessions carry the goal set; with a stop at the goal no second session opens.
        QCOMPARE(sessionGoals, (stopAtGoal ? QList<qint64>{goalSet} : QList<qint64>{goalSet, goalSet}));

        // Quitting and launching again rebuilds the state from the store, and the figures come
        // back the same.
        world.quit();
        AppState& restarted = world.launch();
        QCOMPARE(streakFigures(restarted), expected);

        // Set back, the goal counts today at once.
        restarted.editConfig([&](AppConfig& config) { config.dailyGoal = startGoal; });
        world.advance(AppState::kAutoSaveDebounce);
        // Setting the goal back flips "met" in every row: the lowered rows meet 1 and miss 2, and
        // the raised rows the other way round.
        QCOMPARE(streakFigures(restarted), streakFigures(streakAtStartGoal, streakAtStartGoal, !met));
    }

    void preBreakNoticeFiresOnceAtTheLeadTime_data()
    {
        QTest::addColumn<qint64>("lead");
        QTest::addColumn<int>("snoozeMinutes");
        QTest::addColumn<QList<qint64>>("sentAt");
        // A lead of 60 sends one notice at 3540 s, 60 s before the break.
        QTest::newRow("60 s before a 60 min period") << qint64(60) << 0 << QList<qint64>{60};
        QTest::newRow("lead 0 never") << qint64(0) << 0 << QList<qint64>{};
        // Snoozes of one or five minutes both leave only the single notice sent before the first
        // alert; the snoozed alert gets none.
        QTest::newRow("snooze starting at the lead") << qint64(60) << 1 << QList<qint64>{60};
        QTest::newRow("snooze longer than the lead") << qint64(60) << 5 << QList<qint64>{60};
    }

    void preBreakNoticeFiresOnceAtTheLeadTime()
    {
        QFETCH(qint64, lead);
        QFETCH(int, snoozeMinutes);
        QFETCH(QList<qint64>, sentAt);
        EngineWorld world;
        world.configure([&](AppConfig& config) {
            config.preBreakNoticeEnabled = true;
            config.preBreakNoticeSeconds = lead;
        });
        AppState& state = world.launch();
        world.advance(3600s);
        if (snoozeMinutes > 0) {
            state.snoozeBreakFromAlert(snoozeMinutes);
            world.advance(std::chrono::minutes(snoozeMinutes));
        }
        QList<qint64> seen;
        for (const FakePreBreakNotifier::Notice& notice : world.notifier.notices()) {
            seen.append(notice.secondsUntilBreak);
            // Every notice is for a normal break, with sound.
            QVERIFY(!notice.isLong);
            QVERIFY(notice.soundEnabled);
        }
        QCOMPARE(seen, sentAt);
    }

    void startingWorkClosesTheWorkPeriodStillOpen()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(20min);
        state.togglePause();
        world.advance(5min);
        // The panel's start button after a pause, or any caller starting afresh. The pause is
        // no work: the row holds the 20 minutes worked before it.
        state.startWork();
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 2);
        // The work part ends at 08:20, where the pause began, not at 08:25 when work started
        // again.
        QCOMPARE(rows[0].workEnd, QStringLiteral("2026-03-02T08:20:00Z"));
        QVERIFY(!rows[1].workEnd.has_value());
        // The new open row is the current session.
        QCOMPARE(state.currentSessionId(), rows[1].id);
    }

    // Today's minutes are refreshed once a minute while work runs; where work stops they
    // count to that instant, and a closed work part is the store's figure, counted once.
    void todaysWorkMinutesCountToWhereWorkStops_data()
    {
        QTest::addColumn<WorkStop>("stop");
        QTest::addColumn<qint64>("workedMs");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("workPartClosed");
        // Refreshes fall where the worked minute turns, at 60 s, 120 s, … 600 s: a stop counts to
        // its own instant, on a refresh or between two.
        QTest::newRow("the work hours end") << WorkStop::workHoursEnd << qint64(600000) << 10 << true;
        // 600.5 s counts as 10 whole minutes; the extra half second puts the stop between two
        // refreshes.
        QTest::newRow("a break from the panel") << WorkStop::panelBreak << qint64(600500) << 10 << true;
        // The period ends at 3600 s and its alert waits, so the work part is still open in the
        // store.
        QTest::newRow("the period runs out") << WorkStop::periodEnd << qint64(3600000) << 60 << false;
        QTest::newRow("the break is confirmed") << WorkStop::confirmedBreak << qint64(3600000) << 60 << true;
        QTest::newRow("a pause") << WorkStop::pause << qint64(600500) << 10 << false;
        // With a goal of 1, reporting the break meets it and stops the cycle, which closes the
        // work part.
        QTest::newRow("the goal is met") << WorkStop::goalMet << qint64(3600000) << 60 << true;
    }

    void todaysWorkMinutesCountToWhereWorkStops()
    {
        QFETCH(WorkStop, stop);
        QFETCH(qint64, workedMs);
        QFETCH(int, minutes);
        QFETCH(bool, workPartClosed);
        // Starting at 17:50 puts the 600 s mark at 18:00, where the first row expects quiet hours.
        EngineWorld world(QDateTime(QDate(2026, 3, 2), QTime(17, 50), QTimeZone::utc()));
        world.configure([stop](AppConfig& config) {
            // Work hours are on only for the first row; every row has a goal of 1, with auto-pause
            // only for the goal row.
            config.workHoursEnabled = stop == WorkStop::workHoursEnd;
            config.dailyGoal = 1;
            config.autoPauseOnGoal = stop == WorkStop::goalMet;
        });
        AppState& state = world.launch();
        world.advance(std::chrono::milliseconds(workedMs));
        switch (stop) {
        case WorkStop::workHoursEnd:
            QVERIFY(state.isInQuietHours());
            break;
        case WorkStop::panelBreak:
            state.manualBreak();
            break;
        case WorkStop::periodEnd:
            QCOMPARE(state.phase(), AppPhase::alerting);
            break;
        case WorkStop::confirmedBreak:
            state.confirmBreak();
            break;
        case WorkStop::pause:
            state.togglePause();
            break;
        case WorkStop::goalMet:
            state.markBreakCompleted();
            QVERIFY(state.goalAutoStopped());
            break;
        }
        QCOMPARE(state.todayWorkMinutes(), minutes);
        QCOMPARE(weekWorkToday(state), minutes);
        // The store's own figure is checked only where the work part has been closed.
        if (workPartClosed)
            QCOMPARE(world.db.todayWorkMinutes(), minutes);
        // The evening goes by: the figure stays where work stopped.
        world.advance(2h);
        QCOMPARE(state.todayWorkMinutes(), minutes);
    }

    // The period ran out and its alert waits, the work part still open: the whole period is
    // worked, and stays counted through whatever refreshes today's figures, until the break
    // begins and the store counts it, once.
    void todaysWorkMinutesHoldWhileAnAlertWaits_data()
    {
        QTest::addColumn<AlertRefresh>("refresh");
        QTest::newRow("nothing refreshes") << AlertRefresh::none;
        QTest::newRow("the machine wakes") << AlertRefresh::wake;
        QTest::newRow("the daily goal changes") << AlertRefresh::goalChange;
        QTest::newRow("the file is read again after another program held it") << AlertRefresh::storeReadAgain;
        QTest::newRow("an import") << AlertRefresh::import;
        QTest::newRow("the break begins, then the machine wakes") << AlertRefresh::breakThenWake;
    }

    void todaysWorkMinutesHoldWhileAnAlertWaits()
    {
        QFETCH(AlertRefresh, refresh);
        // A 10:00 start puts the end of the period at 11:00.
        EngineWorld world(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc()));
        AppState& state = world.launch();
        std::optional<HeldLock> other;
        // Ten seconds before the period ends, another lock takes the store file, so the alert
        // arrives while the store is held elsewhere.
        world.advance(3590s);
        if (refresh == AlertRefresh::storeReadAgain) {
            other.emplace(world.db.dbPath());
            QVERIFY(other->held());
        }
        world.advance(10s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        // All 60 minutes are counted, even with the work part still open.
        QCOMPARE(state.todayWorkMinutes(), 60);
        world.advance(5min);
        switch (refresh) {
        case AlertRefresh::none:
            break;
        case AlertRefresh::wake:
            world.sessionEvents.wake();
            break;
        case AlertRefresh::goalChange:
            state.editConfig([](AppConfig& config) { config.dailyGoal = 6; });
            world.advance(AppState::kAutoSaveDebounce);
            // After the debounce the store holds the new goal.
            QCOMPARE(world.db.loadConfig()->dailyGoal, 6);
            break;
        case AlertRefresh::storeReadAgain:
            QCOMPARE(world.db.storeState(), Database::StoreState::heldElsewhere);
            other.reset();
            // Once the lock is released, waiting the longest retry interval makes the store get
            // tried again and become writable.
            world.advance(Database::kLongestRetryInterval);
            QCOMPARE(world.db.storeState(), Database::StoreState::writable);
            break;
        case AlertRefresh::import:
            state.reloadAfterImport(false);
            break;
        case AlertRefresh::breakThenWake:
            state.confirmBreak();
            // Confirming closes the work part and the store counts 60; the wake that follows must
            // not add them a second time.
            QCOMPARE(world.db.todayWorkMinutes(), 60);
            world.sessionEvents.wake();
            break;
        }
        // Whichever refresh ran, the figure stays at the 60 worked minutes.
        QCOMPARE(state.todayWorkMinutes(), 60);
        QCOMPARE(weekWorkToday(state), 60);
        // Nobody answers the alert all evening: the figure stays.
        world.advance(2h);
        QCOMPARE(state.todayWorkMinutes(), 60);
    }
};

QTEST_GUILESS_MAIN(BreakCycleTest)
#include "BreakCycleTest.moc"
