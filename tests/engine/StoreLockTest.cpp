#include "model/L.h"
#include "model/ManualClock.h"
#include "store/SqliteStatement.h"
#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"

#include <QTest>
#include <QTimeZone>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

int storedRecords(const Database& db)
{
    SqliteStatement query(db.connection(), "SELECT COUNT(*) FROM records");
    return query.next() ? query.columnInt(0) : -1;
}

QString storedRow(const Database& db, const QString& key)
{
    SqliteStatement query(db.connection(), "SELECT value FROM config WHERE key = ?");
    query.bindText(1, key);
    return query.next() ? query.columnText(0) : QStringLiteral("<no row>");
}

QString storedGoal(const Database& db)
{
    return storedRow(db, QStringLiteral("daily_goal"));
}

} // namespace

Q_DECLARE_METATYPE(AppPhase)
Q_DECLARE_METATYPE(AppLanguage)

// Another program (a backup tool, the sqlite3 shell) holds the store while the cycle runs
// on: nothing the program showed as done is lost once it lets go.
class StoreLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aLockHeldAcrossABreakASettingAndASessionStartLosesNothing()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        world.advance(10s);
        auto other = std::make_optional<HeldLock>(world.db.dbPath());
        QVERIFY(other->held());

        state.confirmBreak(); // the first write waits for the lock once, then is kept
        AppConfig config = state.config();
        config.dailyGoal = 5;
        state.setConfig(config);
        world.advance(120s); // the break runs out: a check-in
        QCOMPARE(state.phase(), AppPhase::waiting);
        world.advance(5s);
        state.confirmReturn(); // a new work period and its session
        QCOMPARE(state.phase(), AppPhase::working);
        world.advance(30s);

        // Shown as done, held back from the store.
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(storedRecords(world.db), 0);
        QCOMPARE(world.sessions().size(), 1);
        QCOMPARE(storedGoal(world.db), QStringLiteral("8"));

        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QCOMPARE(storedRecords(world.db), 1);
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(storedGoal(world.db), QStringLiteral("5"));
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 2);
        // Everything after the work end comes 3 s later: the program waited for the lock.
        QCOMPARE(sessions[0].workEnd, Database::instantText(world.at(3610)));
        QCOMPARE(sessions[0].breakStart, Database::instantText(world.at(3613)));
        QCOMPARE(sessions[0].breakEnd, Database::instantText(world.at(3733)));
        QCOMPARE(sessions[1].workStart, Database::instantText(world.at(3738)));
        // The finished work period's minutes reach the statistics once written.
        QCOMPARE(state.todayWorkMinutes(), 60);

        // The session begun under the lock is closed at quit like any other.
        world.advance(600s);
        const qint64 end = world.second();
        world.quit();
        QCOMPARE(world.sessions().at(1).workEnd, Database::instantText(world.at(end)));
        QCOMPARE(world.db.pendingWriteCount(), 0);
    }

    // The lock comes as the program ends: what the end could not write is said once, as the
    // work session and the countdown it was, and never first as kept.
    void aQuitUnderALockIsToldOnceInTheUsersTerms()
    {
        EngineWorld world;
        world.launch();
        world.advance(600s);
        int statesTold = 0;
        std::optional<Database::UnsavedWork> unwritten;
        world.db.setStoreStateHandler(
            [&statesTold](Database::StoreState, const Database::UnsavedWork&) { ++statesTold; });
        world.db.setUnwrittenAtQuitHandler(
            [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });
        HeldLock other(world.db.dbPath());
        QVERIFY(other.held());

        world.quit();

        QCOMPARE(statesTold, 0);
        QVERIFY(unwritten);
        QVERIFY(*unwritten == (Database::UnsavedWork{.sessions = 1, .countdown = true}));
    }

    // Started while another program holds the store for reads too: the program runs on the
    // defaults known as unread, opens no guide for a flag it could not read, and once the
    // store frees takes the stored settings (the language too) with the user's change of
    // meanwhile on top, writing only that change.
    void aStartUnderALockOnReadsTooTakesTheSettingsOnceItGoes_data()
    {
        QTest::addColumn<bool>("guideFinished");
        QTest::newRow("guide finished") << true;
        QTest::newRow("guide not finished") << false;
    }

    void aStartUnderALockOnReadsTooTakesTheSettingsOnceItGoes()
    {
        QFETCH(bool, guideFinished);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other,
            [](AppConfig& config) {
                config.workMinutes = 45;
                config.language = AppLanguage::zh;
            },
            [guideFinished](Database& earlier) { earlier.setOnboardingCompleted(guideFinished); }));
        QVERIFY(other && other->held());

        AppState& state = world.launch();
        world.advance(1s);
        QCOMPARE(state.config().workMinutes, qint64(60));
        QVERIFY(!state.showOnboarding());
        QCOMPARE(state.phase(), AppPhase::working);
        state.editConfig([](AppConfig& config) { config.dailyGoal = 3; });
        world.advance(1s);

        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QCOMPARE(state.config().workMinutes, qint64(45));
        QCOMPARE(state.config().language, AppLanguage::zh);
        QCOMPARE(L::lang, AppLanguage::zh);
        QCOMPARE(state.config().dailyGoal, qint64(3));
        QCOMPARE(state.showOnboarding(), !guideFinished);
        QCOMPARE(world.db.storeState(), Database::StoreState::writable);
        QCOMPARE(storedRow(world.db, QStringLiteral("work_minutes")), QStringLiteral("45"));
        QCOMPARE(storedRow(world.db, QStringLiteral("language")), QStringLiteral("zh"));
        QCOMPARE(storedGoal(world.db), QStringLiteral("3"));
        // The session begun under the lock was kept, not dropped.
        QCOMPARE(world.sessions().size(), 1);
        QCOMPARE(world.db.pendingWriteCount(), 0);
    }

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
        QCOMPARE(world.db.todayWorkMinutes(), 570 / 60);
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

    // Started after the user's work hours: the defaults know no work hours, so the program
    // has never been inside them, and once the stored hours are read the day is paused as
    // after hours, without the end-of-day summary or its sound, as at an ordinary start.
    void aStartAfterHoursShowsNoSummaryOnceTheHoursAreRead()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other,
                                            [](AppConfig& config) {
                                                config.workHoursEnabled = true;
                                                config.offWorkSummaryEnabled = true;
                                            }),
                          QDateTime(QDate(2026, 3, 2), QTime(19, 0), QTimeZone::utc()));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(AppState::kQuietCheckInterval * 2);
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QCOMPARE(state.config().workHoursEnabled, true);
        QVERIFY(state.isInQuietHours());
        QVERIFY(!state.offWorkSummary());
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
        QCOMPARE(world.sound.played(), QStringList());
    }

    // The quick-confirm key is the user's: while their settings are unread the desktop is
    // offered no key, not even when the user switches the shortcut on (its key would be
    // the defaults'), and none is held at an alert. Once they are read, the stored key is.
    void theShortcutWaitsForTheStoredKey_data()
    {
        QTest::addColumn<bool>("storedOn");
        QTest::addColumn<quint16>("keyCode");
        QTest::addColumn<quint64>("modifiers");
        QTest::newRow("the user's own key")
            << true << quint16(11) << quint64(AppConfig::controlModifier | AppConfig::optionModifier);
        // Switched on meanwhile, the stored key being the defaults': nothing about the key
        // changes when the settings are read, and it is set up all the same.
        const AppConfig defaults;
        QTest::newRow("the defaults' key, switched on meanwhile")
            << false << defaults.shortcutKeyCode << defaults.shortcutModifiers;
    }

    void theShortcutWaitsForTheStoredKey()
    {
        QFETCH(bool, storedOn);
        QFETCH(quint16, keyCode);
        QFETCH(quint64, modifiers);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [&](AppConfig& config) {
            config.shortcutEnabled = storedOn;
            config.shortcutKeyCode = keyCode;
            config.shortcutModifiers = modifiers;
        }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.shortcutEnabled = true; });
        world.advance(60min);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QCOMPARE(world.hotKey.offers(), QList<FakeQuickConfirmHotKey::Grab>());
        QCOMPARE(world.hotKey.grabs(), QList<FakeQuickConfirmHotKey::Grab>());

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(world.hotKey.grabs(), (QList<FakeQuickConfirmHotKey::Grab>{{keyCode, modifiers}}));
        world.hotKey.pressAndDeliver();
        QCOMPARE(state.phase(), AppPhase::breaking);
        world.advance(std::chrono::seconds(state.remainingSeconds()));
        state.confirmReturn();
        QCOMPARE(world.hotKey.offers(), (QList<FakeQuickConfirmHotKey::Grab>{{keyCode, modifiers}}));
    }

    // Nothing sounds or celebrates on what is not read: the user's sound is off, and their
    // history (23 check-ins) and goal are unread while the check-ins made meanwhile would
    // make a tenth in all.
    void theDefaultsNeitherSoundNorCelebrateWhileUnread()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [](AppConfig& config) { config.soundEnabled = false; },
            [](Database& earlier) {
                EngineWorld::insertRecords(earlier, QStringLiteral("2026-03-01"), 23);
            }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        for (int i = 0; i < 10; ++i) {
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
            state.markBreakCompleted();
        }
        world.advance(1s);
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QCOMPARE(state.totalCount(), 33);
        QCOMPARE(world.sound.played(), QStringList());
        QCOMPARE(world.celebration.presented(), 0);
    }

    // A lock and unlock while the settings are unread: once they are read, the user's switch
    // decides as it would have at the unlock. With it on, the period counts from the unlock,
    // its session too, unless the user has since moved the cycle on: that stands.
    void aScreenLockWhileUnreadIsAnsweredOnceTheSwitchIsRead_data()
    {
        QTest::addColumn<QString>("since"); // what the user did after the unlock
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("nothing") << QString() << AppPhase::working << true;
        QTest::newRow("paused") << QStringLiteral("pause") << AppPhase::paused << false;
        QTest::newRow("paused and went on")
            << QStringLiteral("pause and resume") << AppPhase::working << false;
        QTest::newRow("took a break") << QStringLiteral("break") << AppPhase::breaking << false;
        QTest::newRow("the lock outlasted the period, its alert showing")
            << QStringLiteral("long lock") << AppPhase::working << true;
    }

    void aScreenLockWhileUnreadIsAnsweredOnceTheSwitchIsRead()
    {
        QFETCH(QString, since);
        QFETCH(AppPhase, phase);
        QFETCH(bool, restarted);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) { config.workMinutes = 45; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(10min);
        world.sessionEvents.lock();
        world.advance(since == QLatin1String("long lock") ? 70min : 20min);
        world.sessionEvents.unlock();
        const qint64 unlocked = world.second();
        world.advance(5min);
        if (since.startsWith(QLatin1String("pause")))
            state.togglePause();
        if (since == QLatin1String("pause and resume"))
            state.togglePause();
        else if (since == QLatin1String("break"))
            state.manualBreak();
        world.advance(1min);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.phase(), phase);
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), restarted ? 2 : 1);
        if (!restarted)
            return;
        QCOMPARE(state.remainingSeconds(), 45 * 60 - (world.second() - unlocked));
        QCOMPARE(sessions[0].workEnd, Database::instantText(world.at(unlocked)));
        QCOMPARE(sessions[1].workStart, Database::instantText(world.at(unlocked)));
        QCOMPARE(sessions[1].workMinutes, qint64(45));
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
    }

    // The user's switch is off: an unlock while unread restarts nothing, then or later.
    void aScreenLockWhileUnreadRestartsNothing()
    {
        std::optional<HeldLock> other;
        EngineWorld world(
            heldForReadsAfter(other, [](AppConfig& config) { config.resetOnScreenLock = false; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(5min);
        world.sessionEvents.lock();
        world.advance(1min);
        world.sessionEvents.unlock();
        QCOMPARE(state.remainingSeconds(), 3600 - 6 * 60);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(world.sessions().size(), 1);
    }

    // Time the stored settings call off (a day off, after the work hours, quiet hours) that
    // passed under the lock counts no work once they are read, as had they been read at the
    // start: the session begun on the defaults ends where the quiet check would have ended it.
    void timeTheStoredSettingsCallOffCountsNoWork_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("workHours");
        QTest::addColumn<bool>("quietPeriod");
        QTest::addColumn<qint64>("workMinutes");
        // Saturday 7 March 2026, the work days Monday to Friday.
        QTest::newRow("a day off") << QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()) << false
                                   << false << qint64(0);
        QTest::newRow("after the work hours")
            << QDateTime(QDate(2026, 3, 2), QTime(19, 0), QTimeZone::utc()) << true << false << qint64(0);
        QTest::newRow("the work hours end meanwhile")
            << QDateTime(QDate(2026, 3, 2), QTime(17, 50), QTimeZone::utc()) << true << false << qint64(10);
        QTest::newRow("in quiet hours")
            << QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc()) << false << true << qint64(0);
    }

    void timeTheStoredSettingsCallOffCountsNoWork()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, workHours);
        QFETCH(bool, quietPeriod);
        QFETCH(qint64, workMinutes);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other,
                              [&](AppConfig& config) {
                                  config.workHoursEnabled = workHours;
                                  if (quietPeriod) {
                                      QuietHourPeriod lunch;
                                      lunch.start = QStringLiteral("11:30");
                                      lunch.end = QStringLiteral("14:00");
                                      config.quietHours = {lunch};
                                  }
                              },
                              {}, start.addSecs(-600)),
                          start);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        const qint64 started = world.second();
        world.advance(60min);
        QCOMPARE(state.phase(), AppPhase::alerting);
        world.advance(10min);
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QVERIFY(state.isInQuietHours());
        QCOMPARE(state.phase(), AppPhase::paused);
        const QString day = start.date().toString(Qt::ISODate);
        QCOMPARE(world.db.workMinutesForDate(day), workMinutes);
        QCOMPARE(state.todayWorkMinutes(), workMinutes);
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.constFirst().workStart, Database::instantText(world.at(started)));
    }

    // A lock that goes in the middle of the start, between two of its reads: the settings
    // that could not be read are read once it has gone, whatever moment that was.
    void aLockThatGoesDuringTheStartIsSeen_data()
    {
        QTest::addColumn<int>("moment");
        QTest::newRow("as the first period is timed, a write kept") << 0;
        QTest::newRow("as the week is counted, before the guide's flag is read") << 1;
    }

    void aLockThatGoesDuringTheStartIsSeen()
    {
        QFETCH(int, moment);
        using Change = void (AppState::*)();
        const Change changes[] = {&AppState::remainingSecondsChanged, &AppState::weekDataChanged};
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) {
            config.workMinutes = 45;
            config.language = AppLanguage::zh;
        }));
        QVERIFY(other && other->held());
        bool letGoDuringTheStart = false;
        world.beforeStart = [&](AppState& starting) {
            QObject::connect(&starting, changes[moment], &starting, [&] {
                letGoDuringTheStart = letGoDuringTheStart || other.has_value();
                other.reset();
            });
        };
        L::lang = AppLanguage::en;
        AppState& state = world.launch();
        QVERIFY(letGoDuringTheStart);
        QCOMPARE(state.config().workMinutes, qint64(60));

        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.config().workMinutes, qint64(45));
        QCOMPARE(L::lang, AppLanguage::zh);
        QCOMPARE(world.db.pendingWriteCount(), 0);
    }

    // A badge the check-ins made under the lock reached (the 50th, over 45 stored) is
    // celebrated once the history is read, once: at once, or at the return the last break
    // awaits.
    void aBadgeReachedWhileUnreadIsCelebratedOnceRead_data()
    {
        QTest::addColumn<bool>("returnAwaited");
        QTest::newRow("working again") << false;
        QTest::newRow("the return awaited") << true;
    }

    void aBadgeReachedWhileUnreadIsCelebratedOnceRead()
    {
        QFETCH(bool, returnAwaited);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [](AppConfig&) {},
            [](Database& earlier) {
                EngineWorld::insertRecords(earlier, QStringLiteral("2026-03-01"), 45);
            }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        for (int i = 0; i < 5; ++i) {
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
            if (returnAwaited && i == 4) {
                state.confirmBreak();
                world.advance(std::chrono::seconds(state.remainingSeconds()));
                QCOMPARE(state.phase(), AppPhase::waiting);
            } else {
                state.markBreakCompleted();
            }
        }
        world.advance(1s);
        QCOMPARE(world.celebration.presented(), 0);

        other.reset();
        world.advance(Database::kLongestRetryInterval + 1s);
        QCOMPARE(state.totalCount(), 50);
        QCOMPARE(world.celebration.presented(), returnAwaited ? 0 : 1);
        if (returnAwaited) {
            state.confirmReturn();
            world.advance(1s);
        }
        QCOMPARE(world.celebration.presented(), 1);
        QCOMPARE(state.celebrateBadge(), std::optional<Badge>(allTotalBadges().at(2)));
        world.advance(10min);
        QCOMPARE(world.celebration.presented(), 1);
    }

    // The sound of activity in a break is the user's stored one: while the settings are
    // unread it stays silent, even switched on meanwhile, and plays once they are read.
    void theActivitySoundWaitsForTheStoredSettings()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [](AppConfig& config) { config.breakDetectSoundName = QStringLiteral("Pop"); }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.breakDetectSound = true; });
        world.advance(1min);
        world.idle.setIdle(0);
        state.manualBreak();
        world.advance(10s);
        QCOMPARE(state.breakWarning().isEmpty(), false);
        QCOMPARE(world.sound.played(), QStringList());

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QVERIFY(state.config().breakDetectSound);
        QCOMPARE(world.sound.played().value(0), QStringLiteral("Pop"));
    }

    // The holiday calendar's refresh waits for the stored settings (whether to sync, and
    // what is there already, are theirs to say), even when the user switched the sync on
    // meanwhile and a new day began.
    void theHolidayRefreshWaitsForTheStoredSettings()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig&) {}),
                          QDateTime(QDate(2026, 3, 2), QTime(23, 50), QTimeZone::utc()));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.holidaySyncEnabled = true; });
        world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 1), QTimeZone::utc()));
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-03"));
        QCOMPARE(world.holidays.requests(), 0);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.config().holidaySyncEnabled, true);
        QCOMPARE(world.holidays.requests(), 1);
    }

    // The language switched while the settings are unread is the one setting the user set:
    // the reminders stored (their own, or a Chinese user's Chinese defaults) stay, whatever
    // the defaults' reminders in the new language.
    void aLanguageSwitchedWhileUnreadKeepsTheStoredReminders_data()
    {
        QTest::addColumn<AppLanguage>("storedLanguage");
        QTest::addColumn<QStringList>("storedReminders");
        QTest::newRow("the user's own reminders")
            << AppLanguage::en << QStringList{QStringLiteral("Stretch your legs")};
        QTest::newRow("a Chinese user's defaults")
            << AppLanguage::zh << AppConfig::defaultReminders(AppLanguage::zh);
    }

    void aLanguageSwitchedWhileUnreadKeepsTheStoredReminders()
    {
        QFETCH(AppLanguage, storedLanguage);
        QFETCH(QStringList, storedReminders);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [&](AppConfig& config) {
            config.language = storedLanguage;
            config.reminders = storedReminders;
        }));
        QVERIFY(other && other->held());
        L::lang = AppLanguage::en;
        AppState& state = world.launch();
        QCOMPARE(state.config().reminders, AppConfig::defaultReminders(AppLanguage::en));
        state.editConfig([](AppConfig& config) { config.language = AppLanguage::zh; });
        world.advance(1s);
        QCOMPARE(L::lang, AppLanguage::zh);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.config().language, AppLanguage::zh);
        QCOMPARE(state.config().reminders, storedReminders);
        world.quit();
        QCOMPARE(world.launch().config().reminders, storedReminders);
    }

    // A setting changed before the stored ones could be read is kept as a write of that
    // setting alone: written once the store frees, in the last try at quit too, or named
    // as unsaved. The break length read from a legacy row is not overwritten by the
    // defaults'.
    void aSettingChangedBeforeTheReadIsKeptThroughQuit_data()
    {
        QTest::addColumn<bool>("freedAtQuit");
        QTest::newRow("freed during the last try") << true;
        QTest::newRow("held through quit") << false;
    }

    void aSettingChangedBeforeTheReadIsKeptThroughQuit()
    {
        QFETCH(bool, freedAtQuit);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other, [](AppConfig& config) { config.workMinutes = 45; },
            [](Database& earlier) {
                earlier.connection().exec("DELETE FROM config WHERE key = 'break_seconds'");
                earlier.connection().exec("INSERT INTO config (key, value) VALUES ('break_minutes', '5')");
            }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.dailyGoal = 3; });
        world.advance(10s);
        std::optional<Database::UnsavedWork> unwritten;
        world.db.setUnwrittenAtQuitHandler(
            [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });
        if (freedAtQuit)
            world.clock.setSleepObserver([&other](std::chrono::milliseconds) { other.reset(); });

        world.quit();

        QCOMPARE(unwritten.has_value(), !freedAtQuit);
        if (!freedAtQuit) {
            QVERIFY(unwritten->settings);
            return;
        }
        QVERIFY(!other);
        QCOMPARE(storedGoal(world.db), QStringLiteral("3"));
        QCOMPARE(storedRow(world.db, QStringLiteral("work_minutes")), QStringLiteral("45"));
        QCOMPARE(storedRow(world.db, QStringLiteral("break_minutes")), QStringLiteral("5"));
        QCOMPARE(storedRow(world.db, QStringLiteral("break_seconds")), QStringLiteral("<no row>"));
    }
};

QTEST_GUILESS_MAIN(StoreLockTest)
#include "StoreLockTest.moc"
