// Alert-sound bursts and their cancel token, the activity sound, the quick-confirm hot
// key and the badge celebration.
#include "support/EngineWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Each slot launches an EngineWorld and checks what the fake sound player, hot key and celebration
// view recorded while the simulated clock is advanced.
class SoundsAndHotKeyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void burstPlaysTheRepeatCountHalfASecondApart_data()
    {
        QTest::addColumn<qint64>("repeatCount");
        QTest::addColumn<int>("played");
        // A repeat count of 0 still plays once, and any count above 10 plays 10 times.
        QTest::newRow("0 plays once") << qint64(0) << 1;
        QTest::newRow("1") << qint64(1) << 1;
        QTest::newRow("10") << qint64(10) << 10;
        QTest::newRow("25 is held to 10") << qint64(25) << 10;
    }

    void burstPlaysTheRepeatCountHalfASecondApart()
    {
        QFETCH(qint64, repeatCount);
        QFETCH(int, played);
        EngineWorld world;
        AppState& state = world.launch();
        state.playSoundBurst(QStringLiteral("Hero"), repeatCount, true);
        // Advancing by zero runs whatever is already due, which shows that the first play happens
        // at once.
        world.advance(0ms);
        QCOMPARE(world.sound.played().size(), 1);
        // Plays are 500 ms apart, so the last of n plays is due at 500 × (n − 1) ms; for 10 plays
        // that is 4500 ms.
        world.advance(std::chrono::milliseconds(500 * (played - 1)));
        QCOMPARE(world.sound.played(), QStringList(played, QStringLiteral("Hero")));
        world.advance(5s);
        QCOMPARE(world.sound.played().size(), played);
    }

    void confirmingTheBreakSilencesTheRestOfTheBurst()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.alertSoundRepeatCount = 5; });
        AppState& state = world.launch();
        world.advance(3600s);
        world.advance(700ms);
        // The alert at 3600 s starts a burst of five. After 700 ms the plays at 0 and 500 ms have
        // run, and confirming the break cancels the other three.
        state.confirmBreak();
        world.advance(5s);
        QCOMPARE(world.sound.played().size(), 2);
    }

    void switchingSoundsOffSilencesTheBurstButNotThePreview()
    {
        EngineWorld world;
        AppState& state = world.launch();
        state.playSoundBurst(QStringLiteral("Glass"), 4, true);
        world.advance(600ms);
        // The plays at 0 and 500 ms have run by 600 ms. Switching sounds off stops the other two.
        state.editConfig([](AppConfig& config) { config.soundEnabled = false; });
        world.advance(3s);
        QCOMPARE(world.sound.played().size(), 2);
        // The settings preview sounds even with sounds off; the alert does not.
        state.playSoundBurst(QStringLiteral("Hero"), 2, false);
        state.playAlertSound();
        world.advance(3s);
        // The two Hero plays come from the burst passed false. playAlertSound adds nothing while
        // sounds are off.
        QCOMPARE(world.sound.played().mid(2), QStringList(2, QStringLiteral("Hero")));
    }

    void activitySoundFollowsItsOwnSwitch_data()
    {
        QTest::addColumn<bool>("soundEnabled");
        QTest::addColumn<bool>("detectSound");
        QTest::addColumn<int>("played");
        QTest::newRow("sounds off, detect on") << false << true << 1;
        QTest::newRow("sounds on, detect off") << true << false << 0;
    }

    void activitySoundFollowsItsOwnSwitch()
    {
        QFETCH(bool, soundEnabled);
        QFETCH(bool, detectSound);
        QFETCH(int, played);
        EngineWorld world;
        world.configure([&](AppConfig& config) {
            config.soundEnabled = soundEnabled;
            config.breakDetectSound = detectSound;
            config.breakDetectSoundName = QStringLiteral("Pop");
        });
        AppState& state = world.launch();
        state.playBreakDetectSound();
        QCOMPARE(world.sound.played(), QStringList(played, QStringLiteral("Pop")));
    }

    void hotKeyIsLiveOnlyWhileAConfirmationWaits()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) {
            config.shortcutEnabled = true;
            // Key code 49 with control and option; the grab checked below must carry exactly this
            // pair.
            config.shortcutKeyCode = 49;
            config.shortcutModifiers = AppConfig::controlModifier | AppConfig::optionModifier;
        });
        AppState& state = world.launch();
        QVERIFY(!world.hotKey.isHeld());
        world.advance(3600s);
        QVERIFY(world.hotKey.isHeld());
        const FakeQuickConfirmHotKey::Grab expected{49,
                                                    AppConfig::controlModifier | AppConfig::optionModifier};
        QCOMPARE(world.hotKey.current(), expected);
        // Pressing the key confirms the alert and releases the key. After the 120 s break, the
        // wait for the return grabs the key again.
        world.hotKey.pressAndDeliver();
        QCOMPARE(state.phase(), AppPhase::breaking);
        QVERIFY(!world.hotKey.isHeld());
        world.advance(120s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        QVERIFY(world.hotKey.isHeld());
        world.hotKey.pressAndDeliver();
        QCOMPARE(state.phase(), AppPhase::working);
        QVERIFY(!world.hotKey.isHeld());
        // While paused there is nothing to confirm, so the key stays released.
        state.togglePause();
        QVERIFY(!world.hotKey.isHeld());
    }

    void hotKeyIsReevaluatedOnEveryPhaseWrite()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.shortcutEnabled = true; });
        AppState& state = world.launch();
        world.advance(3600s);
        const int grabs = static_cast<int>(world.hotKey.grabs().size());
        QSignalSpy changed(&state, &AppState::phaseChanged);
        // The phase is already alerting at 3600 s. Writing the same phase emits no phaseChanged,
        // yet it still makes one more grab.
        state.setPhase(AppPhase::alerting);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(world.hotKey.grabs().size(), grabs + 1);
    }

    // The desktop learns the shortcut at start-up, not at the first alert, and never while a
    // break is shown: some desktops bind it through a window of their own.
    void theShortcutIsPreparedOnlyOutsideBreaks()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.shortcutEnabled = true; });
        AppState& state = world.launch();
        // {36, command} is what the default shortcut offers at launch, before any alert.
        const QList<FakeQuickConfirmHotKey::Grab> prepared{{36, AppConfig::commandModifier}};
        QCOMPARE(world.hotKey.offers(), prepared);
        QVERIFY(world.hotKey.grabs().isEmpty());

        // Changed during the alert: registered as it is, prepared once work goes on.
        world.advance(3600s);
        // Changing the key during the alert re-registers the grab at once, but the desktop is not
        // offered the new key until work resumes after the return.
        state.editConfig([](AppConfig& config) { config.shortcutKeyCode = 49; });
        world.advance(1s);
        QCOMPARE(world.hotKey.current(), (FakeQuickConfirmHotKey::Grab{49, AppConfig::commandModifier}));
        QCOMPARE(world.hotKey.offers(), prepared);
        state.confirmBreak();
        world.advance(120s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        QCOMPARE(world.hotKey.offers(), prepared);
        state.confirmReturn();
        QCOMPARE(world.hotKey.offers().last(),
                 (FakeQuickConfirmHotKey::Grab{49, AppConfig::commandModifier}));

        // Switched off: the desktop gets the key back.
        state.editConfig([](AppConfig& config) { config.shortcutEnabled = false; });
        world.advance(1s);
        // Switching the shortcut off withdraws the offer once and leaves the readiness idle.
        QCOMPARE(world.hotKey.withdrawals(), 1);
        QCOMPARE(world.hotKey.readiness(), HotKeyStatus::idle);
    }

    void hotKeyStaysOffWithTheShortcutSwitchedOff()
    {
        EngineWorld world;
        AppState& state = world.launch();
        world.advance(3600s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QVERIFY(!world.hotKey.isHeld());
        QCOMPARE(world.hotKey.grabs().size(), 0);
    }

    void newerCelebrationReplacesTheOlder()
    {
        EngineWorld world;
        AppState& state = world.launch();
        const Badge first = allBadges().at(0);
        const Badge second = allTotalBadges().at(1);
        state.showBadgeCelebration(first);
        // The celebration opens after a 100 ms delay.
        world.advance(100ms);
        QCOMPARE(state.celebrateBadge(), first);
        QVERIFY(world.celebration.isOpen());
        world.advance(1s);
        // A newer badge closes the open view and clears the state right away, then shows itself
        // 100 ms later.
        state.showBadgeCelebration(second);
        QVERIFY(!world.celebration.isOpen());
        QCOMPARE(state.celebrateBadge(), std::nullopt);
        world.advance(100ms);
        QCOMPARE(state.celebrateBadge(), second);
        // The old view's dismissal comes late and changes nothing.
        world.celebration.dismiss(0);
        QVERIFY(world.celebration.isOpen());
        QCOMPARE(state.celebrateBadge(), second);
        world.celebration.dismiss(1);
        QVERIFY(!world.celebration.isOpen());
        QCOMPARE(state.celebrateBadge(), std::nullopt);
        QCOMPARE(state.celebrationId(), std::nullopt);
        // Glass plays once for each celebration that opened.
        QCOMPARE(world.sound.played(), QStringList(2, QStringLiteral("Glass")));
    }
};

QTEST_GUILESS_MAIN(SoundsAndHotKeyTest)
#include "SoundsAndHotKeyTest.moc"
