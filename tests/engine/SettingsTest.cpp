// Settings reach the store after a pause, and the engine reacts to what changed.
#include "../support/FileSizeLimit.h"
#include "support/EngineWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Each slot builds its own EngineWorld, launches an AppState and edits settings through editConfig
// or setConfig, then moves the simulated clock with advance so that the debounced save and the
// later restart prompt come due. Results are read from the AppState and straight from world.db,
// which shows whether a change was only held by the engine or has reached the store.
class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equalSettingsAreNeverWritten()
    {
        EngineWorld world;
        AppState& state = world.launch();
        QSignalSpy changed(&state, &AppState::configChanged);
        // The count is taken after launch, so the writes that start-up makes are not counted
        // against the loop.
        const qint64 writes = world.storeWrites();
        for (int i = 0; i < 3; ++i) {
            // AppConfig(state.config()) is a copy equal to the current settings. Handing an equal
            // value to setConfig must neither emit configChanged nor schedule a save, and 300 ms
            // is long enough for any scheduled save to land, as the next test times it.
            state.setConfig(AppConfig(state.config()));
            world.advance(300ms);
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(world.storeWrites(), writes);
    }

    // The edits to 41 through 45 fall at 0, 100, 200, 300 and 400 ms, and each one restarts the
    // save delay. The single save therefore lands 300 ms after the last edit, at 700 ms, and none
    // of the values 41 to 44 is ever stored.
    void aBurstOfChangesIsSavedOnceAfterTheLast()
    {
        EngineWorld world;
        AppState& state = world.launch();
        for (int minutes = 41; minutes <= 45; ++minutes) {
            state.editConfig([minutes](AppConfig& config) { config.workMinutes = minutes; });
            world.advance(100ms);
        }
        world.advance(199ms);
        // At 699 ms the save has not run, so both the engine's record of the last save and the
        // store still hold the default of 60.
        QCOMPARE(state.lastSavedConfig()->workMinutes, 60);
        QCOMPARE(world.db.loadConfig().value().workMinutes, 60);
        world.advance(1ms);
        QCOMPARE(state.lastSavedConfig()->workMinutes, 45);
        QCOMPARE(world.db.loadConfig().value().workMinutes, 45);
    }

    // With settings writes refused, an edit lives in config() while lastSavedConfig() keeps the
    // old value, and the next successful save carries every pending change.
    void failedSaveIsRetriedAtTheNextChange()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.refuseSettingsWrites(true);
        state.editConfig([](AppConfig& config) { config.workMinutes = 45; });
        world.advance(300ms);
        QCOMPARE(state.config().workMinutes, 45);
        QCOMPARE(state.lastSavedConfig()->workMinutes, 60);
        // The engine still reacts to the change it could not store.
        world.advance(1500ms);
        // The prompt comes 1800 ms after the edit, the 300 ms save delay plus 1500 ms, even though
        // the store refused the write.
        QVERIFY(state.showRestartPrompt());
        // The prompt is cleared here so that the last check can show that the retried save does
        // not raise it again.
        state.setShowRestartPrompt(false);

        world.refuseSettingsWrites(false);
        // This edit to dailyGoal is the next change. The checks below show the store ending up
        // with both workMinutes 45 and dailyGoal 6.
        state.editConfig([](AppConfig& config) { config.dailyGoal = 6; });
        world.advance(300ms);
        QCOMPARE(state.lastSavedConfig(), state.config());
        const AppConfig stored = world.db.loadConfig().value();
        QCOMPARE(stored.workMinutes, 45);
        QCOMPARE(stored.dailyGoal, 6);
        // Reacting once was enough: the retry asks nothing again.
        world.advance(2s);
        QVERIFY(!state.showRestartPrompt());
    }

    // On a full disk no session row is written today: the daily goal's write to the day's
    // last session then changes nothing, and never tells a store that cannot write that it
    // can again. The goal is saved once the disk takes writes.
    void goalChangesOnAFullDiskTellOneState()
    {
        EngineWorld world;
        // Every StoreState that the database reports is collected in order, so the test can count
        // how often the state flips.
        QList<Database::StoreState> told;
        world.db.setStoreStateHandler(
            [&told](Database::StoreState state, const Database::UnsavedWork&) { told.append(state); });
        QCOMPARE(world.db.totalRecordCount(), 0);
        // While diskFull holds a FileSizeLimit of 0, the store cannot take session rows, which the
        // empty sessions() check below confirms. Holding it in an optional lets reset() lift the
        // limit partway through the test.
        std::optional<FileSizeLimit> diskFull(std::in_place, 0);
        AppState& state = world.launch();
        // Three rounds set the goal to 5, 6 and 7. Each round runs a 60 min work period, confirms
        // the break and returns, so each one tries a session write and a goal write against the
        // full disk.
        for (int goal = 5; goal <= 7; ++goal) {
            state.editConfig([goal](AppConfig& config) { config.dailyGoal = goal; });
            world.advance(60min);
            state.confirmBreak();
            world.advance(2min);
            state.confirmReturn();
        }
        QCOMPARE(world.sessions().size(), 0);
        // All of these failed attempts produce only one unwritable report.
        QCOMPARE(told, QList<Database::StoreState>{Database::StoreState::unwritable});

        diskFull.reset();
        // Once the limit is gone, the next break's session write succeeds and reports writable
        // once. The goal of 7 that is still unsaved is then written after kAutoSaveDebounce.
        world.advance(60min);
        state.confirmBreak();
        world.advance(2min);
        QCOMPARE(told, (QList<Database::StoreState>{Database::StoreState::unwritable,
                                                    Database::StoreState::writable}));
        world.advance(AppState::kAutoSaveDebounce);
        QCOMPARE(world.db.loadConfig().value().dailyGoal, 7);
    }

    void restartPromptFollowsTheLastLengthChange_data()
    {
        QTest::addColumn<int>("secondChangeAfterMs");
        QTest::newRow("one change") << -1;
        QTest::newRow("changed again within the delay") << 1000;
    }

    void restartPromptFollowsTheLastLengthChange()
    {
        QFETCH(int, secondChangeAfterMs);
        EngineWorld world;
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.workMinutes = 50; });
        world.advance(300ms);
        // With one change the prompt is due at 300 + 1500 = 1800 ms. With a second edit at 1300
        // ms, that edit is saved at 1600 ms and its prompt is due at 300 + 1000 + 300 + 1500 =
        // 3100 ms, so the first edit's prompt at 1800 ms never shows.
        qint64 promptDueMs = 300 + 1500;
        if (secondChangeAfterMs >= 0) {
            world.advance(std::chrono::milliseconds(secondChangeAfterMs));
            state.editConfig([](AppConfig& config) { config.workMinutes = 40; });
            world.advance(300ms);
            promptDueMs = 300 + secondChangeAfterMs + 300 + 1500;
        }
        // Elapsed time is measured from defaultStart, so the next advance stops exactly 1 ms short
        // of the due time in either row. With one change, elapsed is 300 ms and the advance is
        // 1499 ms.
        const qint64 elapsed =
            world.clock.now().toMSecsSinceEpoch() - EngineWorld::defaultStart().toMSecsSinceEpoch();
        world.advance(std::chrono::milliseconds(promptDueMs - elapsed - 1));
        QVERIFY(!state.showRestartPrompt());
        world.advance(1ms);
        QVERIFY(state.showRestartPrompt());
        // The running period keeps its length until the user restarts it.
        QVERIFY(state.remainingSeconds() > 3500);
        state.restartCurrentPhase();
        // Restarting takes the new length, 50 × 60 = 3000 s or 40 × 60 = 2400 s.
        QCOMPARE(state.remainingSeconds(), state.config().workMinutes * 60);
    }

    void noPromptWhereARestartMeansNothing_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("changeBreak");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("work length during a break") << QStringLiteral("break") << false << false;
        QTest::newRow("break length during a break") << QStringLiteral("break") << true << true;
        QTest::newRow("break length while working") << QStringLiteral("work") << true << false;
        QTest::newRow("work length in quiet hours") << QStringLiteral("quiet") << false << false;
        QTest::newRow("work length while paused") << QStringLiteral("paused") << false << true;
    }

    // A prompt appears only when the changed length belongs to the period that is running or
    // paused: a break length during a break, or a work length during work or a work pause. Quiet
    // hours also get no prompt.
    void noPromptWhereARestartMeansNothing()
    {
        QFETCH(QString, situation);
        QFETCH(bool, changeBreak);
        QFETCH(bool, prompt);
        EngineWorld world;
        if (situation == QLatin1String("quiet")) {
            // The quiet row relies on this 07:00 to 09:00 period to hold the launch. In that case
            // a change to the work length has no running work period to restart.
            world.configure([](AppConfig& config) {
                QuietHourPeriod morning;
                morning.start = QStringLiteral("07:00");
                morning.end = QStringLiteral("09:00");
                config.quietHours = {morning};
            });
        }
        AppState& state = world.launch();
        if (situation == QLatin1String("break")) {
            // 3600 s ends the default 60 min work period, so confirmBreak starts a break.
            world.advance(3600s);
            state.confirmBreak();
        }
        if (situation == QLatin1String("paused"))
            state.togglePause();
        state.editConfig([changeBreak](AppConfig& config) {
            if (changeBreak)
                config.breakSeconds = 300;
            else
                config.workMinutes = 50;
        });
        // 2 s covers the 300 ms save delay plus the 1500 ms prompt delay.
        world.advance(2s);
        QCOMPARE(state.showRestartPrompt(), prompt);
    }

    void suppressedPromptFlagNeverOutlivesItsChange_data()
    {
        QTest::addColumn<bool>("announcedChangeHappens");
        QTest::newRow("rhythm changed") << true;
        QTest::newRow("rhythm already as asked") << false;
    }

    void suppressedPromptFlagNeverOutlivesItsChange()
    {
        QFETCH(bool, announcedChangeHappens);
        EngineWorld world;
        AppState& state = world.launch();
        // The flag is set before the edit, so the restart that follows is not met with a prompt of
        // its own.
        state.setSuppressNextRestartPrompt(true);
        if (announcedChangeHappens) {
            state.editConfig([](AppConfig& config) {
                config.eyeCareMode = true;
                config.workMinutes = 20;
                config.breakSeconds = 20;
                config.breakConfirm = false;
            });
        } else {
            // The settings page writes the value the field already holds.
            state.editConfig([](AppConfig& config) { config.workMinutes = 60; });
        }
        state.restartCurrentPhase();
        world.advance(300ms);
        // After the save the flag is clear in both rows. In the second row the edit writes 60, the
        // default, so nothing changed, and the flag must still not outlive it.
        QVERIFY(!state.suppressNextRestartPrompt());
        world.advance(2s);
        QVERIFY(!state.showRestartPrompt());

        // A later change of the user's own gets its prompt.
        world.advance(1min);
        state.editConfig([](AppConfig& config) { config.workMinutes = 35; });
        // 1800 ms is 300 ms for the save plus 1500 ms for the prompt. A prompt here shows that the
        // earlier suppression did not carry over to this edit.
        world.advance(1800ms);
        QVERIFY(state.showRestartPrompt());
    }

    void menuPanelIsWarmedWhenItBecomesTheBreakSurface()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.breakPosition = BreakPosition::topLeft; });
        AppState& state = world.launch();
        // The 2 s wait lets start-up log its own menu-panel warm-up, as
        // firstLaunchStartsWorkAndAsksForOnboarding shows, before the timeline is cleared.
        world.advance(2s);
        world.timeline.clear();
        state.editConfig([](AppConfig& config) { config.breakPosition = BreakPosition::topRight; });
        world.advance(300ms);
        // Moving between two corners warms nothing. Only switching to menuWindow logs a warm-up.
        QCOMPARE(world.timeline.texts(), QStringList());
        state.editConfig([](AppConfig& config) { config.breakPosition = BreakPosition::menuWindow; });
        world.advance(300ms);
        QCOMPARE(world.timeline.texts(), QStringList{QStringLiteral("overlay warmUpMenuPanelIfNeeded(0)")});
    }

    void languageAppearanceAndShortcutApplyOnSave()
    {
        // L::lang is global, so it is set here and put back at the end to leave English in place
        // for later tests.
        L::lang = AppLanguage::en;
        EngineWorld world;
        world.configure([](AppConfig& config) { config.language = AppLanguage::en; });
        AppState& state = world.launch();
        world.advance(3600s);
        // The shortcut is off, so the alert that was reached at 3600 s has grabbed no key.
        QCOMPARE(world.hotKey.grabs().size(), 0);
        state.editConfig([](AppConfig& config) {
            config.language = AppLanguage::zh;
            config.appearance = AppAppearance::dark;
            config.shortcutEnabled = true;
        });
        // Before the 300 ms save, the language has not changed: language, appearance and shortcut
        // are all applied when the save runs.
        QCOMPARE(L::lang, AppLanguage::en);
        world.advance(300ms);
        QCOMPARE(L::lang, AppLanguage::zh);
        QCOMPARE(world.appearance.applied().last(), AppAppearance::dark);
        // The shortcut is switched on while an alert waits, so the key is held at once.
        QVERIFY(world.hotKey.isHeld());
        QCOMPARE(state.phaseLabel(), QStringLiteral("该休息了！"));
        L::lang = AppLanguage::en;
    }

    void resetAllRecordsZeroesTheCountersAndKeepsTheCountdown()
    {
        EngineWorld world(EngineWorld::defaultStart(), EngineWorld::developmentBuild());
        // Twelve records on the previous day plus the break completed below give a total of 13.
        world.insertRecords(QStringLiteral("2026-03-01"), 12);
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) {
            config.longBreakEnabled = true;
            // An interval of 1 makes the break after a single completed cycle a long one.
            config.longBreakInterval = 1;
        });
        world.advance(3600s);
        state.markBreakCompleted();
        QVERIFY(state.upcomingBreakIsLong());
        QCOMPARE(state.totalCount(), 13);
        world.advance(600s);
        QCOMPARE(state.resetAllRecords(), Database::ChangeOutcome::written);
        QCOMPARE(state.todayDone(), 0);
        QCOMPARE(state.totalCount(), 0);
        QCOMPARE(state.maxStreak(), 0);
        QCOMPARE(state.completedCycles(), 0);
        QVERIFY(!state.upcomingBreakIsLong());
        QCOMPARE(state.currentSessionId(), std::nullopt);
        QCOMPARE(world.sessions().size(), 0);
        QCOMPARE(state.phase(), AppPhase::working);
        // The countdown survives the reset. The period that began at 3600 s has run for 600 s,
        // leaving 3600 − 600 = 3000 s.
        QCOMPARE(state.remainingSeconds(), 3000);
        QVERIFY(world.probeLog().contains(QStringLiteral(
            "resetAllRecords -> today=0 streak=0 max=0 total=0 workMin=0 weekWork=[0, 0, 0, 0, 0, 0, 0]")));
        world.advance(3000s);
        state.confirmBreak();
        // Resetting the cycle count cleared the long break, so this is the 120 s short break.
        QCOMPARE(state.currentBreakTotalSeconds(), 120);
    }

    void resetToDefaultsStartsAFreshDefaultPeriod()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.workMinutes = 30;
            config.appearance = AppAppearance::dark;
        });
        AppState& state = world.launch();
        world.advance(1min);
        world.db.setOnboardingCompleted(true);
        world.insertRecords(QStringLiteral("2026-03-02"), 2);
        QCOMPARE(state.resetToDefaults(), Database::ChangeOutcome::written);
        QCOMPARE(state.config().workMinutes, 60);
        QCOMPARE(state.config(), state.lastSavedConfig());
        QCOMPARE(state.phase(), AppPhase::working);
        // A fresh default period of 3600 s starts, not the rest of the old 30 min period.
        QCOMPARE(state.remainingSeconds(), 3600);
        // Records are kept: the two inserted today still count, and both session rows remain.
        QCOMPARE(state.todayDone(), 2);
        QCOMPARE(world.sessions().size(), 2);
        QVERIFY(world.sessions().first().workEnd.has_value());
        QVERIFY(world.db.onboardingCompleted() == false);
        QCOMPARE(world.appearance.applied(),
                 (QList<AppAppearance>{AppAppearance::dark, AppAppearance::system}));
        const qint64 writes = world.storeWrites();
        world.advance(300ms);
        // The reset has already stored the defaults, so the save delay adds no further write.
        QCOMPARE(world.storeWrites(), writes);
    }

    void reloadAfterImportTakesTheStoredSettings_data()
    {
        QTest::addColumn<bool>("configChanged");
        QTest::newRow("settings imported") << true;
        QTest::newRow("records only") << false;
    }

    void reloadAfterImportTakesTheStoredSettings()
    {
        QFETCH(bool, configChanged);
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(10min);
        // configure writes to the store behind the running engine, as an import would.
        world.configure([](AppConfig& config) {
            config.dailyGoal = 3;
            config.shortcutEnabled = true;
        });
        world.insertRecords(QStringLiteral("2026-03-02"), 4);
        state.reloadAfterImport(configChanged);
        QCOMPARE(state.todayDone(), 4);
        // 8 is the engine's default goal, which it keeps when only records were imported.
        QCOMPARE(state.config().dailyGoal, configChanged ? 3 : 8);
        QCOMPARE(state.lastSavedConfig()->dailyGoal, configChanged ? 3 : 8);
        QCOMPARE(state.phase(), AppPhase::working);
        // The countdown keeps running through the reload: 3600 s minus the 600 s already passed
        // leaves 3000 s.
        QCOMPARE(state.remainingSeconds(), 3000);
        const qint64 writes = world.storeWrites();
        world.advance(300ms);
        QCOMPARE(world.storeWrites(), writes);
        // No write followed the reload, so the store keeps the imported 3 even in the row where
        // the engine kept 8.
        QCOMPARE(world.db.loadConfig().value().dailyGoal, 3);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "SettingsTest.moc"
