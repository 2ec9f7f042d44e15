// The break countdown's edges, the road of a break at a corner position, the settings
// preview, and the developer hooks.
#include "support/EngineWorld.h"

#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// The six app states the preview test can set up before asking for a preview.
enum class PreviewMoment { working, paused, alerting, breaking, waiting, summary };

} // namespace

// Registering these enums as metatypes lets QTest::addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(PreviewMoment)
Q_DECLARE_METATYPE(AppPhase)
Q_DECLARE_METATYPE(DevHookAction)

class BreakSurfaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A zero-second break still waits for the first one-second tick before it ends, so 999ms in
    // the phase is still breaking and the extra 1ms moves it to waiting.
    void breakOfZeroSecondsEndsAtTheFirstTick()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // An hour of work brings up the break prompt, which confirmBreak then accepts.
        world.advance(3600s);
        state.editConfig([](AppConfig& config) { config.breakSeconds = 0; });
        state.confirmBreak();
        world.advance(999ms);
        QCOMPARE(state.phase(), AppPhase::breaking);
        world.advance(1ms);
        QCOMPARE(state.phase(), AppPhase::waiting);
        // A finished countdown reports -1 while the app's own remaining seconds stop at 0, and
        // exactly one break record is written.
        QCOMPARE(state.breakCountdown().remaining(), -1);
        QCOMPARE(state.remainingSeconds(), 0);
        QCOMPARE(world.records(), 1);
    }

    // Just after the skip click, activity does not hold the count at first, but it does hold it
    // once that short window has passed.
    void activityRightAfterASkipClickDoesNotHoldTheCount()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        state.confirmBreak();
        // Ten seconds into the 120-second break, 110 seconds remain.
        world.advance(10s);
        world.idle.setIdle(0);
        state.skipBreakClicked();
        world.advance(2s);
        // The two seconds after the click still count (110 to 108), even though input was just
        // seen.
        QCOMPARE(state.remainingSeconds(), 108);
        world.advance(3s);
        // From here the recent input holds the count at 108 and raises a break warning.
        QCOMPARE(state.remainingSeconds(), 108);
        QVERIFY(!state.breakWarning().isEmpty());
        // Typing alone keeps the count held.
        world.idle.setMouseIdle(60);
        world.advance(1s);
        QCOMPARE(state.remainingSeconds(), 108);
        // The count only resumes once keyboard idle time is long as well, dropping to 107 and
        // clearing the warning.
        world.idle.setKeyIdle(60);
        world.advance(1s);
        QCOMPARE(state.remainingSeconds(), 107);
        QCOMPARE(state.breakWarning(), QString());
    }

    // A corner position shows the break on the overlay with the break length, show(120), and hides
    // it on return; the menu panel is dismissed both before and after the phase turns to breaking.
    void breakAtACornerUsesItsOwnCard()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.breakPosition = BreakPosition::topRight; });
        AppState& state = world.launch();
        world.advance(3600s);
        // Clearing here leaves only the events from confirmBreak onward to compare; each event
        // carries the second it happened.
        world.timeline.clear();
        state.confirmBreak();
        world.advance(120s);
        state.confirmReturn();
        const QList<Timeline::Event> expected{
            {3600, QStringLiteral("overlay dismissMenuPanel(true)")},
            {3600, QStringLiteral("phase breaking")},
            {3600, QStringLiteral("overlay dismissMenuPanel(true)")},
            {3600, QStringLiteral("overlay show(120)")},
            {3720, QStringLiteral("phase waiting")},
            {3720, QStringLiteral("overlay menuPanelContentDidChange")},
            {3720, QStringLiteral("overlay hide")},
            {3720, QStringLiteral("phase working")},
        };
        QCOMPARE(world.timeline.events(), expected);
    }

    // Preview should start only from plain working or paused states, and never while an alert, a
    // break, a wait or the off-work summary is on screen.
    void previewRunsOnlyWhenNothingIsShowing_data()
    {
        QTest::addColumn<PreviewMoment>("moment");
        QTest::addColumn<bool>("runs");
        QTest::newRow("working") << PreviewMoment::working << true;
        QTest::newRow("paused") << PreviewMoment::paused << true;
        QTest::newRow("alerting") << PreviewMoment::alerting << false;
        QTest::newRow("breaking") << PreviewMoment::breaking << false;
        QTest::newRow("waiting") << PreviewMoment::waiting << false;
        QTest::newRow("off-work summary") << PreviewMoment::summary << false;
    }

    void previewRunsOnlyWhenNothingIsShowing()
    {
        QFETCH(PreviewMoment, moment);
        QFETCH(bool, runs);
        // With a fixed UTC start and work hours on, 80 minutes of running is enough to reach the
        // off-work summary.
        EngineWorld world(QDateTime(QDate(2026, 3, 2), QTime(16, 40), QTimeZone::utc()));
        world.configure([](AppConfig& config) {
            config.shortcutEnabled = true;
            config.workHoursEnabled = true;
            config.offWorkSummaryEnabled = true;
        });
        AppState& state = world.launch();
        switch (moment) {
        case PreviewMoment::working:
            world.advance(2400s);
            break;
        case PreviewMoment::paused:
            world.advance(2400s);
            state.togglePause();
            break;
        case PreviewMoment::summary:
            world.advance(80min);
            QVERIFY(state.offWorkSummary().has_value());
            break;
        default:
            world.advance(3600s);
            if (moment != PreviewMoment::alerting)
                state.confirmBreak();
            if (moment == PreviewMoment::waiting)
                world.advance(120s);
            break;
        }
        // These values are captured first so the test can show that a refused preview changed
        // nothing and that a finished preview restores them.
        const AppPhase phase = state.phase();
        const qint64 remaining = state.remainingSeconds();
        const std::optional<BreakActivity> activity = state.currentBreakActivity();
        const std::optional<QString> reminder = state.currentReminder();
        const RecordingOverlay::Surface surface = world.overlay.surface();
        const bool countdownRunning = state.breakCountdown().isRunning();
        // Clearing the timeline lets a refused preview be checked as producing no events at all.
        world.timeline.clear();

        state.preview(BreakPosition::center);
        if (!runs) {
            QCOMPARE(world.timeline.events(), QList<Timeline::Event>());
            QCOMPARE(state.phase(), phase);
            QCOMPARE(world.overlay.surface(), surface);
            QCOMPARE(state.breakCountdown().isRunning(), countdownRunning);
            QVERIFY(!state.isPreview());
            return;
        }
        // A running preview acts like a break with 65 seconds, an activity and a reminder on the
        // preview surface, but it holds no hotkey and never starts the real break countdown.
        QVERIFY(state.isPreview());
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(state.remainingSeconds(), 65);
        QVERIFY(state.currentBreakActivity().has_value());
        QVERIFY(state.currentReminder().has_value());
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::preview);
        QVERIFY(!world.hotKey.isHeld());
        QVERIFY(!state.breakCountdown().isRunning());
        // Three seconds later the preview is over and the phase, surface, activity and reminder
        // are back to their earlier values.
        world.advance(3s);
        QVERIFY(!state.isPreview());
        QCOMPARE(state.phase(), phase);
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
        QCOMPARE(state.currentBreakActivity(), activity);
        QCOMPARE(state.currentReminder(), reminder);
        // The remembered value stands until the work countdown next writes its own.
        QCOMPARE(state.remainingSeconds(), remaining);
        world.advance(1s);
        // Once the work countdown writes again, a working clock shows all four elapsed seconds
        // gone, while a paused one stays unchanged.
        QCOMPARE(state.remainingSeconds(), phase == AppPhase::paused ? remaining : remaining - 4);
    }

    void developerHooks_data()
    {
        QTest::addColumn<bool>("development");
        QTest::addColumn<DevHookAction>("action");
        QTest::addColumn<bool>("alerting");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("overlayCall");
        // Each row gives the build type, the hook to post, whether to wait until alerting, the
        // expected phase, the expected log trace and any expected overlay call.
        QTest::newRow("release build ignores everything")
            << false << DevHookAction::confirmBreak << true << AppPhase::alerting << QString() << QString();
        QTest::newRow("confirmBreak while working")
            << true << DevHookAction::confirmBreak << false << AppPhase::working << QString() << QString();
        QTest::newRow("confirmBreak while alerting")
            << true << DevHookAction::confirmBreak << true << AppPhase::breaking
            << QStringLiteral("devDriver: confirmBreak") << QString();
        QTest::newRow("skipBreak while alerting")
            << true << DevHookAction::skipBreak << true << AppPhase::working
            << QStringLiteral("devDriver: skipBreak") << QString();
        QTest::newRow("snoozeBreak while alerting")
            << true << DevHookAction::snoozeBreak << true << AppPhase::working
            << QStringLiteral("devDriver: snoozeBreak") << QString();
        QTest::newRow("confirmReturn while alerting")
            << true << DevHookAction::confirmReturn << true << AppPhase::alerting << QString() << QString();
        QTest::newRow("reset while alerting") << true << DevHookAction::reset << true << AppPhase::working
                                              << QStringLiteral("devDriver: reset") << QString();
        QTest::newRow("dump") << true << DevHookAction::dump << true << AppPhase::alerting << QString()
                              << QStringLiteral("overlay probeDumpPanelFrame(alerting)");
        QTest::newRow("corruptLow") << true << DevHookAction::corruptLow << false << AppPhase::working
                                    << QString() << QStringLiteral("overlay probeCorruptPanelFrame(low)");
        QTest::newRow("corruptHigh") << true << DevHookAction::corruptHigh << false << AppPhase::working
                                     << QString() << QStringLiteral("overlay probeCorruptPanelFrame(high)");
    }

    void developerHooks()
    {
        QFETCH(bool, development);
        QFETCH(DevHookAction, action);
        QFETCH(bool, alerting);
        QFETCH(AppPhase, phase);
        QFETCH(QString, trace);
        QFETCH(QString, overlayCall);
        // A release build ignores every hook; a development build acts on them.
        EngineWorld world(EngineWorld::defaultStart(),
                          development ? EngineWorld::developmentBuild() : EngineWorld::releaseBuild());
        AppState& state = world.launch();
        // Waiting 3600s brings the app to alerting, while 600s leaves it working.
        world.advance(alerting ? 3600s : 600s);
        world.timeline.clear();
        const QString logBefore = world.probeLog();
        world.devHooks.post(action);
        QCOMPARE(state.phase(), phase);
        // Only log text written after the hook was posted is checked.
        const QString written = world.probeLog().mid(logBefore.size());
        // A hook that did nothing must not log anything from devDriver, and one that acted logs
        // its trace as a whole line after the "] " prefix.
        if (trace.isEmpty())
            QVERIFY(!written.contains(QStringLiteral("devDriver")));
        else
            QVERIFY2(written.contains(QStringLiteral("] ") + trace + QLatin1Char('\n')), qPrintable(written));
        // Overlay probe hooks must cause exactly one timeline event, the named overlay call.
        if (!overlayCall.isEmpty())
            QCOMPARE(world.timeline.texts(), QStringList{overlayCall});
        // A snooze from the alert goes back to working with 120 seconds left.
        if (action == DevHookAction::snoozeBreak && phase == AppPhase::working)
            QCOMPARE(state.remainingSeconds(), 120);
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(BreakSurfaceTest)
#include "BreakSurfaceTest.moc"
