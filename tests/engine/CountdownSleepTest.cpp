// The work countdown while no window shows it: the engine sleeps until the next thing
// that is due, and still keeps every time and every value exact.
#include "engine/CountdownWatcher.h"
#include "support/EngineWorld.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Each slot builds its own EngineWorld and moves its clock by hand, so every time in these tests
// is an exact offset from launch.
class CountdownSleepTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both rows run the same schedule: one registers a countdown watcher and one leaves the engine
    // unwatched. The times and values must match in both; only the number of writes differs.
    void noticeAndEndOfWorkKeepTheirTimes_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("panel closed") << false;
        QTest::newRow("panel open") << true;
    }

    void noticeAndEndOfWorkKeepTheirTimes()
    {
        QFETCH(bool, panelOpen);
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.preBreakNoticeEnabled = true;
            // With the default 3600 s period, the notice is due at 3600 - 60 = 3540 s after
            // launch.
            config.preBreakNoticeSeconds = 60;
        });
        AppState& state = world.launch();
        if (panelOpen)
            state.addCountdownWatcher();
        // The spy is attached after launch, so writes made during start-up are not counted in the
        // 3600 or 2 below.
        QSignalSpy writes(&state, &AppState::remainingSecondsChanged);

        // At 3539 s, 3600 - 3539 = 61 s remain. This is one second before the notice, so none may
        // have been sent yet.
        world.advance(3539s);
        QVERIFY(world.notifier.notices().isEmpty());
        QCOMPARE(state.remainingSeconds(), 61);
        // At 3540 s exactly 60 s remain, which equals preBreakNoticeSeconds, so exactly one notice
        // goes out and it reports 60.
        world.advance(1s);
        QCOMPARE(world.notifier.notices().size(), 1);
        QCOMPARE(world.notifier.notices().first().secondsUntilBreak, 60);
        world.advance(59s);
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 1);
        // At 3600 s the period ends. Ticking every second goes on past this point only when a
        // watcher is registered.
        world.advance(1s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QCOMPARE(state.isTickingEverySecond(), panelOpen);
        // The phase change and the alert overlay both carry the 3600 s stamp, in that order.
        QCOMPARE(world.timeline.since(2),
                 (QList<Timeline::Event>{{3600, QStringLiteral("phase alerting")},
                                         {3600, QStringLiteral("overlay showAlert")}}));
        // Open, every second was written; closed, only the notice and the end were.
        if (panelOpen)
            QCOMPARE(writes.count(), 3600);
        else
            QCOMPARE(writes.count(), 2);
    }

    void openingThePanelMidPeriodShowsTheExactRemainder()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // After 1234.5 s, 3600 - 1234.5 = 2365.5 s remain, and the reader sees this rounded up to
        // 2366.
        world.advance(1234500ms);
        QCOMPARE(state.remainingSeconds(), 2366);
        QSignalSpy writes(&state, &AppState::remainingSecondsChanged);

        // Registering a watcher writes the value once straight away, even though the number it
        // writes is the same 2366.
        state.addCountdownWatcher();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(state.remainingSeconds(), 2366);
        // The ticks fall where the shown second changes.
        world.advance(499ms);
        // At 1234.999 s, 2365.001 s remain, which still rounds up to 2366, so no new write
        // happens.
        QCOMPARE(writes.count(), 1);
        world.advance(1ms);
        // At exactly 1235 s, 2365.0 s remain. The shown second changes here, and so the second
        // write lands here.
        QCOMPARE(writes.count(), 2);
        QCOMPARE(state.remainingSeconds(), 2365);
        // Each whole second adds one write: two more, for 4 in total, at 2363.
        world.advance(2s);
        QCOMPARE(state.remainingSeconds(), 2363);
        QCOMPARE(writes.count(), 4);

        state.removeCountdownWatcher();
        world.advance(10s);
        // With no watcher, ten seconds pass without a single write.
        QCOMPARE(writes.count(), 4);
        // The reader still gets 2363 - 10 = 2353, so the value is worked out from the clock when
        // read, not only from the ticks.
        QCOMPARE(state.remainingSeconds(), 2353);
    }

    void writesAreComparedWithWhatAReaderSees()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(1234500ms);
        QSignalSpy writes(&state, &AppState::remainingSecondsChanged);

        // Writing back the value a reader sees now (2366) counts as no change and sends nothing.
        state.setRemainingSeconds(state.remainingSeconds());
        QCOMPARE(writes.count(), 0);
        // What the engine stored when the countdown began is no longer what a reader sees.
        state.setRemainingSeconds(3600);
        // The write goes through and notifies once. From then on a reader sees the written 3600,
        // not a value taken from the clock.
        QCOMPARE(writes.count(), 1);
        QCOMPARE(state.remainingSeconds(), 3600);
    }

    void aCountdownStartingAnewTellsItsObservers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("remaining");
        // A snooze of 5 restarts the countdown at 5 * 60 = 300 s. Skipping and reporting the break
        // taken both restart the full 3600 s period.
        QTest::newRow("snooze") << QStringLiteral("snooze") << qint64(300);
        QTest::newRow("skip from the alert") << QStringLiteral("skip") << qint64(3600);
        QTest::newRow("report the break as taken") << QStringLiteral("taken") << qint64(3600);
    }

    void aCountdownStartingAnewTellsItsObservers()
    {
        QFETCH(QString, action);
        QFETCH(qint64, remaining);
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        // -1 stays in place if no notification arrives, so a missing notification fails the
        // comparison below.
        qint64 told = -1;
        // The handler reads the value inside the notification, so the new remainder must already
        // be readable when observers are told.
        connect(&state, &AppState::remainingSecondsChanged, this, [&] { told = state.remainingSeconds(); });

        if (action == QLatin1String("snooze"))
            state.snoozeBreakFromAlert(5);
        else if (action == QLatin1String("skip"))
            state.skipBreakFromAlert();
        else
            state.markBreakCompleted();

        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(told, remaining);
    }

    void todaysWorkMinutesReadAsATickingEngineShowsThem()
    {
        // The same day twice: once with the panel open all along, once with nothing on
        // screen, read every half second.
        EngineWorld watched;
        // The unwatched world never registers a watcher. Its minutes must still agree with the
        // ticking world at every half second.
        EngineWorld unwatched;
        for (EngineWorld* world : {&watched, &unwatched}) {
            world->configure([](AppConfig& config) {
                config.workMinutes = 25;
                config.preBreakNoticeEnabled = true;
                config.preBreakNoticeSeconds = 45;
            });
        }
        AppState& shown = watched.launch();
        shown.addCountdownWatcher();
        AppState& unseen = unwatched.launch();
        // The actions are keyed by whole seconds after launch. With 25-minute periods and a
        // 2-minute snooze, 1500 s is the first alert and 1620 s is the alert after the snooze. The
        // actions also include a pause from 2400 to 2717 s and a reset at 3500 s.
        const QHash<qint64, std::function<void(AppState&)>> actions{
            {1500, [](AppState& state) { state.snoozeBreakFromAlert(2); }},
            {1620, [](AppState& state) { state.confirmBreak(); }},
            {1740, [](AppState& state) { state.confirmReturn(); }},
            {2400, [](AppState& state) { state.togglePause(); }},
            {2717, [](AppState& state) { state.togglePause(); }},
            {3500, [](AppState& state) { state.reset(); }},
        };
        // 2 * 4800 half-second steps cover 4800 s. Only even steps map onto a whole-second key in
        // actions.
        for (qint64 halfSeconds = 1; halfSeconds <= 2 * 4800; ++halfSeconds) {
            watched.advance(500ms);
            unwatched.advance(500ms);
            if (halfSeconds % 2 == 0 && actions.contains(halfSeconds / 2)) {
                // The same action runs on both worlds at the same instant, so any difference in
                // minutes comes from ticking alone.
                actions.value(halfSeconds / 2)(shown);
                actions.value(halfSeconds / 2)(unseen);
            }
            QVERIFY2(unseen.todayWorkMinutes() == shown.todayWorkMinutes(),
                     qPrintable(QStringLiteral("at %1 s: %2 instead of %3")
                                    .arg(double(halfSeconds) / 2)
                                    .arg(unseen.todayWorkMinutes())
                                    .arg(shown.todayWorkMinutes())));
        }
        QCOMPARE(unseen.phase(), shown.phase());
        // The run lasts long enough for the total to pass an hour, so the comparison above covered
        // rollovers of the minute count.
        QVERIFY(shown.todayWorkMinutes() > 60);
        // Even after the whole run, the unwatched engine never switched to ticking every second.
        QVERIFY(!unseen.isTickingEverySecond());
    }

    void aWatcherFollowsItsWindow()
    {
        EngineWorld world;
        AppState& state = world.launch();
        {
            // A plain QObject whose visible property is true is enough for the watcher to start
            // watching as soon as it is built.
            QObject window;
            window.setProperty("visible", true);
            // The watcher is not deleted in this block. The count of zero after the block shows
            // that its watch ends when the window is destroyed.
            auto* watcher = new CountdownWatcher(state, window);
            QCOMPARE(state.countdownWatchers(), 1);
            QEvent hide(QEvent::Hide);
            // A Hide event sent to the window withdraws the watch.
            QCoreApplication::sendEvent(&window, &hide);
            QCOMPARE(state.countdownWatchers(), 0);
            QEvent show(QEvent::Show);
            QCoreApplication::sendEvent(&window, &show);
            // The Show event is sent twice, but the count stays at 1, so a repeated show does not
            // register a second watch.
            QCoreApplication::sendEvent(&window, &show);
            QVERIFY(watcher->isWatching());
            QCOMPARE(state.countdownWatchers(), 1);
            QVERIFY(state.isTickingEverySecond());
        }
        // The window went while shown: its watch ends with it.
        QCOMPARE(state.countdownWatchers(), 0);
        QVERIFY(!state.isTickingEverySecond());
    }

    void clockSetBackTwoHours_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::newRow("panel closed") << false;
        QTest::newRow("panel open") << true;
    }

    void clockSetBackTwoHours()
    {
        QFETCH(bool, panelOpen);
        EngineWorld world;
        AppState& state = world.launch();
        if (panelOpen)
            state.addCountdownWatcher();
        world.advance(1000s);
        // The wall clock goes back two hours at 1000 s. The remainder stays 3600 - 1000 = 2600 s.
        world.clock.jump(-2h);
        QCOMPARE(state.remainingSeconds(), 2600);
        world.advance(30s);
        QCOMPARE(state.remainingSeconds(), 2570);
        // The wall-clock target now falls before launch + 3600 s, because the wall clock runs two
        // hours behind where it was.
        QVERIFY(state.targetTime() < world.at(3600));
        // The period still lasts its hour, counted on the steady clock.
        world.advance(2569s);
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 1);
        world.advance(1s);
        QCOMPARE(state.phase(), AppPhase::alerting);
    }

    void sessionNeverEndsBeforeItStarts()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(1000s);
        world.clock.jump(-2h);
        // The break starts after 1000 s of work, with the wall clock already two hours back. A
        // further hour back follows before the break runs out.
        state.manualBreak();
        world.clock.jump(-1h);
        world.advance(130s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        const QList<EngineWorld::SessionRow> rows = world.sessions();
        QCOMPARE(rows.size(), 1);
        // The work part holds the 1000 s the countdown ran, as the panel counted them, after
        // its start however far back the clock went.
        QCOMPARE(rows[0].workEnd, Database::instantText(world.at(1000)));
        // The break closes with its start and end equal and 0 actual seconds, even though 130
        // steady seconds passed.
        QCOMPARE(rows[0].breakEnd, rows[0].breakStart);
        QCOMPARE(rows[0].breakActualSeconds, 0);
        // 1000 s is 16.67 minutes, and both the engine and the database count 16 whole minutes.
        QCOMPARE(state.todayWorkMinutes(), 16);
        QCOMPARE(world.db.todayWorkMinutes(), 16);
    }

    void absurdStoredRemainderRestartsThePeriod_data()
    {
        QTest::addColumn<QString>("savedPhase");
        QTest::addColumn<qint64>("saved");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("remaining");
        // Each row stores a remainder before launch. The 9e12-second values, in either phase, and
        // 3601, one over the 3600 s period, fall back to 3600. 1500 lies inside the period and is
        // kept.
        QTest::newRow("working 9e12")
            << QStringLiteral("working") << qint64(9'000'000'000'000) << AppPhase::working << qint64(3600);
        QTest::newRow("paused 9e12") << QStringLiteral("paused") << qint64(9'000'000'000'000)
                                     << AppPhase::paused << qint64(3600);
        QTest::newRow("working one second over")
            << QStringLiteral("working") << qint64(3601) << AppPhase::working << qint64(3600);
        QTest::newRow("working within the period")
            << QStringLiteral("working") << qint64(1500) << AppPhase::working << qint64(1500);
    }

    void absurdStoredRemainderRestartsThePeriod()
    {
        QFETCH(QString, savedPhase);
        QFETCH(qint64, saved);
        QFETCH(AppPhase, phase);
        QFETCH(qint64, remaining);
        EngineWorld world;
        // The state is saved before launch so that the engine reads it at start-up.
        world.db.saveTimerState(savedPhase, std::nullopt, saved);
        AppState& state = world.launch();
        QCOMPARE(state.phase(), phase);
        QCOMPARE(state.remainingSeconds(), remaining);
        if (phase == AppPhase::paused) {
            QCOMPARE(state.pausedRemaining(), remaining);
            // Resuming from the paused row starts the countdown with no time passed, so the target
            // below is launch + remaining in every row.
            state.togglePause();
        }
        QCOMPARE(state.targetTime(), world.at(remaining));
        world.advance(std::chrono::seconds(remaining));
        QCOMPARE(state.phase(), AppPhase::alerting);
    }

    void inputIsWatchedOnlyWhileABreakCountsDown()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // Nothing is watched while working or while an alert is showing. Only a running break
        // countdown holds one watch.
        QCOMPARE(world.idle.watching(), 0);
        world.advance(3600s);
        QCOMPARE(world.idle.watching(), 0);
        state.confirmBreak();
        QCOMPARE(world.idle.watching(), 1);
        // Pausing the break drops the watch, and resuming takes it back.
        state.togglePause();
        QCOMPARE(world.idle.watching(), 0);
        state.togglePause();
        QCOMPARE(world.idle.watching(), 1);
        world.advance(120s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        // When the break ends into waiting, the watch is released. The positive query count shows
        // that input was polled during the break.
        QCOMPARE(world.idle.watching(), 0);
        QVERIFY(world.idle.queries() > 0);
    }
};

QTEST_GUILESS_MAIN(CountdownSleepTest)
#include "CountdownSleepTest.moc"
