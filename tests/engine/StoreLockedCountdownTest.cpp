#include "model/ManualClock.h"
#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"
#include "support/StoredRows.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(AppPhase)

// Started while another program holds the store for reads too: the countdown and the
// sessions run on the defaults are taken up on the stored settings once it lets go.
class StoreLockedCountdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The work period begun on the unread defaults takes the stored length, measured from
    // its start, as if it had been read at once: nobody changed anything, so nothing asks
    // whether to restart. A length the user set meanwhile took the usual way, and stays.
    void aStoredWorkLengthReadLateTimesTheRunningPeriod_data()
    {
        QTest::addColumn<qint64>("storedMinutes");
        QTest::addColumn<qint64>("minutesUntilFree");
        QTest::addColumn<bool>("pausedMeanwhile");
        QTest::addColumn<qint64>("userMinutes");
        QTest::addColumn<bool>("asWholeRecord"); // the user's length comes in a whole settings record
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("periodMinutes");
        QTest::newRow("longer") << qint64(90) << qint64(10) << false << qint64(0) << false
                                << AppPhase::working << qint64(90);
        QTest::newRow("shorter") << qint64(25) << qint64(10) << false << qint64(0) << false
                                 << AppPhase::working << qint64(25);
        QTest::newRow("shorter, already past")
            << qint64(25) << qint64(30) << false << qint64(0) << false << AppPhase::alerting << qint64(25);
        QTest::newRow("paused") << qint64(25) << qint64(10) << true << qint64(0) << false << AppPhase::paused
                                << qint64(25);
        QTest::newRow("set by the user meanwhile, period kept")
            << qint64(25) << qint64(10) << false << qint64(40) << false << AppPhase::working << qint64(60);
        QTest::newRow("set by the user meanwhile in a whole record, period kept")
            << qint64(25) << qint64(10) << false << qint64(40) << true << AppPhase::working << qint64(60);
    }

    void aStoredWorkLengthReadLateTimesTheRunningPeriod()
    {
        QFETCH(qint64, storedMinutes);
        QFETCH(qint64, minutesUntilFree);
        QFETCH(bool, pausedMeanwhile);
        QFETCH(qint64, userMinutes);
        QFETCH(bool, asWholeRecord);
        QFETCH(AppPhase, phase);
        QFETCH(qint64, periodMinutes);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [storedMinutes](AppConfig& config) { config.workMinutes = storedMinutes; }));
        QVERIFY(other && other->held());

        AppState& state = world.launch();
        const qint64 started = world.second();
        QCOMPARE(state.remainingSeconds(), 3600);
        if (userMinutes > 0 && asWholeRecord) {
            AppConfig changed = state.config();
            changed.workMinutes = userMinutes;
            state.setConfig(changed);
        } else if (userMinutes > 0) {
            state.editConfig([&](AppConfig& config) { config.workMinutes = userMinutes; });
        }
        if (userMinutes > 0) {
            world.advance(AppState::kAutoSaveDebounce + AppState::kRestartPromptDelay);
            QVERIFY(state.showRestartPrompt());
            state.setShowRestartPrompt(false);
        }
        world.advance(std::chrono::minutes(minutesUntilFree) - 1s);
        const qint64 worked = world.second() - started;
        if (pausedMeanwhile)
            state.togglePause();
        world.advance(1s);
        other.reset();
        world.advance(Database::kLongestRetryInterval);
        world.advance(AppState::kAutoSaveDebounce + AppState::kRestartPromptDelay);

        QCOMPARE(state.config().workMinutes, userMinutes > 0 ? userMinutes : storedMinutes);
        QCOMPARE(state.phase(), phase);
        QVERIFY(!state.showRestartPrompt());
        if (phase == AppPhase::alerting)
            return;
        const qint64 since = pausedMeanwhile ? worked : world.second() - started;
        QCOMPARE(state.remainingSeconds(), periodMinutes * 60 - since);
        if (phase == AppPhase::working) {
            // The period's minutes count from its start, at the length it now runs.
            QCOMPARE(state.todayWorkMinutes(), since / 60);
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
        }
    }

    // Started under a lock on reads too, the program runs a work period on the defaults.
    // Once the store frees, that period takes the countdown the last run saved, counted
    // from the start (unless the user has since acted on it), and its session row takes the
    // stored goal and the length it runs at: a day's goal and a session's minutes in the
    // history are what the user set.
    void aStartUnderALockTakesTheSavedCountdownAndStampsItsSession_data()
    {
        QTest::addColumn<qint64>("storedMinutes");
        QTest::addColumn<QString>("savedPhase");
        QTest::addColumn<qint64>("savedRemaining");
        QTest::addColumn<qint64>("minutesUntilFree");
        QTest::addColumn<bool>("resetMeanwhile");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("remaining");
        QTest::newRow("nothing saved") << qint64(25) << QString() << qint64(0) << qint64(10) << false
                                       << AppPhase::working << qint64(900);
        QTest::newRow("nothing saved, longer than the defaults")
            << qint64(90) << QString() << qint64(0) << qint64(10) << false << AppPhase::working
            << qint64(4800);
        QTest::newRow("work saved") << qint64(25) << QStringLiteral("working") << qint64(900) << qint64(10)
                                    << false << AppPhase::working << qint64(300);
        QTest::newRow("work saved, run out while held")
            << qint64(25) << QStringLiteral("working") << qint64(900) << qint64(16) << false
            << AppPhase::alerting << qint64(0);
        QTest::newRow("pause saved") << qint64(25) << QStringLiteral("paused") << qint64(700) << qint64(10)
                                     << false << AppPhase::paused << qint64(700);
        QTest::newRow("alert saved") << qint64(25) << QStringLiteral("alerting") << qint64(0) << qint64(10)
                                     << false << AppPhase::alerting << qint64(0);
        QTest::newRow("reset meanwhile") << qint64(25) << QStringLiteral("working") << qint64(900)
                                         << qint64(10) << true << AppPhase::working << qint64(1200);
    }

    void aStartUnderALockTakesTheSavedCountdownAndStampsItsSession()
    {
        QFETCH(qint64, storedMinutes);
        QFETCH(QString, savedPhase);
        QFETCH(qint64, savedRemaining);
        QFETCH(qint64, minutesUntilFree);
        QFETCH(bool, resetMeanwhile);
        QFETCH(AppPhase, phase);
        QFETCH(qint64, remaining);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other,
            [storedMinutes](AppConfig& config) {
                config.workMinutes = storedMinutes;
                config.dailyGoal = 5;
            },
            [&](Database& earlier) {
                for (int i = 0; i < 5; ++i)
                    earlier.addRecord();
                if (!savedPhase.isEmpty())
                    earlier.saveTimerState(savedPhase, std::nullopt, savedRemaining);
            }));
        QVERIFY(other && other->held());

        AppState& state = world.launch();
        const qint64 started = world.second();
        if (resetMeanwhile) {
            world.advance(5min);
            state.reset();
        }
        world.advance(std::chrono::minutes(minutesUntilFree) -
                      std::chrono::seconds(world.second() - started));
        other.reset();
        world.advance(Database::kLongestRetryInterval);
        const qint64 freed = world.second();

        QCOMPARE(state.phase(), phase);
        const qint64 sinceFree = phase == AppPhase::working ? freed - started - minutesUntilFree * 60 : 0;
        QCOMPARE(state.remainingSeconds(), remaining - sinceFree);
        QVERIFY(!state.showRestartPrompt());
        const EngineWorld::SessionRow last = world.sessions().constLast();
        QCOMPARE(last.workMinutes, storedMinutes);
        QCOMPARE(last.dailyGoal, qint64(5));
        // Today's five check-ins meet the stored goal.
        QCOMPARE(state.currentStreak(), 1);
        QCOMPARE(storedRow(world.db, QStringLiteral("timer_phase")), AppPhases::rawValue(phase));
        if (phase != AppPhase::working) {
            // Held again at quit: the countdown the store holds is the one taken up, so
            // nothing of it is said to be unsaved.
            std::optional<Database::UnsavedWork> unwritten;
            world.db.setUnwrittenAtQuitHandler(
                [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });
            HeldLock again(world.db.dbPath());
            QVERIFY(again.held());
            world.quit();
            QVERIFY(!unwritten || !unwritten->countdown);
            return;
        }
        // Saved when the store freed, within one retry interval.
        const qint64 saved = storedRow(world.db, QStringLiteral("timer_paused_remaining")).toLongLong();
        QVERIFY(saved >= state.remainingSeconds());
        QVERIFY(saved <= state.remainingSeconds() + Database::kLongestRetryInterval.count() / 1000);
        // The whole period counts in the history, at the length it ran.
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::alerting);
        state.confirmBreak();
        QCOMPARE(world.db.todayWorkMinutes(), (world.second() - started) / 60);
    }

    // Started before midnight under the lock and freed only on the next day, or not until
    // quit's last try: every session begun meanwhile, on either day, is recorded with the
    // stored goal and length, so both days meet the user's goal and the streak holds.
    void aStartUnderALockAcrossMidnightRecordsEverySessionOnTheStoredSettings_data()
    {
        QTest::addColumn<bool>("freedAtQuit");
        QTest::newRow("freed the next morning") << false;
        QTest::newRow("freed during quit's last try") << true;
    }

    void aStartUnderALockAcrossMidnightRecordsEverySessionOnTheStoredSettings()
    {
        QFETCH(bool, freedAtQuit);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other,
                              [](AppConfig& config) {
                                  config.workMinutes = 25;
                                  config.dailyGoal = 5;
                              },
                              [](Database& earlier) {
                                  for (int i = 0; i < 5; ++i)
                                      earlier.addRecord();
                              }),
                          QDateTime(QDate(2026, 3, 2), QTime(23, 50), QTimeZone::utc()));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 1), QTimeZone::utc()));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        // Five breaks on the new day, on the defaults' periods, all kept.
        for (int i = 0; i < 5; ++i) {
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
            state.markBreakCompleted();
        }
        if (freedAtQuit) {
            world.clock.setSleepObserver([&other](std::chrono::milliseconds) { other.reset(); });
        } else {
            other.reset();
            world.advance(Database::kLongestRetryInterval);
        }
        world.quit();
        QVERIFY(!other);

        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 7);
        for (const EngineWorld::SessionRow& session : sessions) {
            QCOMPARE(session.dailyGoal, qint64(5));
            QCOMPARE(session.workMinutes, qint64(25));
        }
        world.advanceTo(QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc()));
        QCOMPARE(world.launch().currentStreak(), 2);
    }

    // The file frees just after midnight, before the day check has noticed the new day: the
    // countdown saved on the start's day is taken up as that day's, and the session begun
    // before midnight keeps the work it did.
    void aStartFinishedJustAfterMidnightKeepsTheEveningsWork()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other, [](AppConfig& config) { config.workMinutes = 25; },
                              [](Database& earlier) {
                                  earlier.saveTimerState(QStringLiteral("working"), std::nullopt, 1200);
                              },
                              QDateTime(QDate(2026, 3, 2), QTime(23, 40), QTimeZone::utc())),
                          QDateTime(QDate(2026, 3, 2), QTime(23, 50, 20), QTimeZone::utc()));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 1), QTimeZone::utc()));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-02"));
        other.reset();
        // A setting the user changes writes at once, and the start finishes with it.
        state.editConfig([](AppConfig& config) { config.soundEnabled = !config.soundEnabled; });
        world.advance(AppState::kAutoSaveDebounce + 1ms);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-02"));
        QCOMPARE(state.config().workMinutes, qint64(25));
        QCOMPARE(state.phase(), AppPhase::working);

        world.advance(AppState::kQuietCheckInterval);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        const EngineWorld::SessionRow evening = world.sessions().constFirst();
        QCOMPARE(evening.date, QStringLiteral("2026-03-02"));
        QVERIFY(evening.workEnd.value() > evening.workStart);
        QCOMPARE(world.db.workMinutesForDate(QStringLiteral("2026-03-02")), 10);
    }

    // Started on a day the defaults call off but the user's settings do not (a work day of
    // theirs, a make-up work day): the defaults pause nothing, and once the file frees the
    // countdown the last run saved is taken up, counted from the start, in the session begun
    // then: the held minutes are in the history as in the countdown.
    void aStartOnADayOffOfTheDefaultsTakesTheSavedCountdown_data()
    {
        QTest::addColumn<bool>("makeUpDay");
        QTest::newRow("Saturday among the user's work days") << false;
        QTest::newRow("a make-up work day") << true;
    }

    void aStartOnADayOffOfTheDefaultsTakesTheSavedCountdown()
    {
        QFETCH(bool, makeUpDay);
        const QDateTime saturday(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc());
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other,
                              [makeUpDay](AppConfig& config) {
                                  config.workMinutes = 25;
                                  if (makeUpDay) {
                                      config.holidaySyncEnabled = true;
                                      config.holidayCalendar.insert(QStringLiteral("2026-03-07"), true);
                                  } else {
                                      config.workDays.insert(7);
                                  }
                              },
                              [](Database& earlier) {
                                  earlier.saveTimerState(QStringLiteral("working"), std::nullopt, 570);
                              },
                              saturday.addSecs(-600)),
                          saturday);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        const qint64 started = world.second();
        QVERIFY(!state.isInQuietHours());
        world.advance(5min);
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QVERIFY(!state.isInQuietHours());
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 570 - (world.second() - started));
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::alerting);
        state.confirmBreak();
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.constFirst().workStart, Database::instantText(world.at(started)));
        // The rest of the period, with the seconds the last run's row dropped of its part.
        QCOMPARE(world.db.todayWorkMinutes(), 25 - (1500 - 570) / 60);
    }

    // Freed while a break's place is previewed: the start finishes once the preview is over,
    // and the period begun on the defaults counts at the stored length.
    void aStartFinishedDuringAPreviewCountsTheStoredLength()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) { config.workMinutes = 90; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        const qint64 started = world.second();
        world.advance(10min);
        other.reset();
        state.preview(BreakPosition::center);
        state.editConfig([](AppConfig& config) { config.soundEnabled = !config.soundEnabled; });
        world.advance(AppState::kAutoSaveDebounce + 1ms);
        QVERIFY(state.isPreview());
        world.advance(AppState::kPreviewDuration);

        QVERIFY(!state.isPreview());
        QCOMPARE(state.remainingSeconds(), 90 * 60 - (world.second() - started));
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::alerting);
        state.confirmBreak();
        QCOMPARE(world.sessions().constLast().workMinutes, qint64(90));
        QCOMPARE(world.db.todayWorkMinutes(), 90);
    }

    // The cycle moved on while the settings were unread (a break taken from the panel, or
    // one confirmed when the period ran out): the countdown the last run saved belongs to a
    // period that is over, and is not taken up once the file frees. The break runs on and
    // counts, and a quit during it saves a break, not the rest of a work period.
    void aBreakReachedWhileUnreadOutlivesTheRelease_data()
    {
        QTest::addColumn<bool>("fromThePanel");
        QTest::addColumn<bool>("quitDuringTheBreak");
        QTest::newRow("Break Now") << true << false;
        QTest::newRow("Break Now, quit during the break") << true << true;
        QTest::newRow("confirmed when the period ran out") << false << false;
    }

    void aBreakReachedWhileUnreadOutlivesTheRelease()
    {
        QFETCH(bool, fromThePanel);
        QFETCH(bool, quitDuringTheBreak);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [](AppConfig& config) { config.workMinutes = 25; },
            [](Database& earlier) {
                EngineWorld::insertRecords(earlier, QStringLiteral("2026-03-02"), 3);
                earlier.saveTimerState(QStringLiteral("working"), std::nullopt, 900);
            }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        if (fromThePanel) {
            world.advance(60s);
            state.manualBreak();
        } else {
            world.advance(60min);
            QCOMPARE(state.phase(), AppPhase::alerting);
            state.confirmBreak();
        }
        QCOMPARE(state.phase(), AppPhase::breaking);
        world.advance(10s);

        other.reset();
        world.advance(30s);
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::menuPanel);
        QCOMPARE(state.breakCountdown().remaining(), state.remainingSeconds());
        if (quitDuringTheBreak) {
            world.quit();
            QCOMPARE(storedRow(world.db, QStringLiteral("timer_phase")), QStringLiteral("alerting"));
            return;
        }
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        QCOMPARE(state.phase(), AppPhase::waiting);
        QCOMPARE(state.todayDone(), 4);
        QCOMPARE(storedRecords(world.db), 4);
    }
};

QTEST_GUILESS_MAIN(StoreLockedCountdownTest)
#include "StoreLockedCountdownTest.moc"
