#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace std::chrono_literals;

// Started while another program holds the store for reads too: what is the user's to say
// (their key, sounds, badges, summary, holiday sync) waits for the stored settings.
class StoreLockedWaitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

    // A badge the check-ins made under the lock reached (the 50th, over 45 stored; a third
    // day at the stored goal of 3) is celebrated once the history is read, once: at once, or
    // at the return the last break awaits.
    void aBadgeReachedWhileUnreadIsCelebratedOnceRead_data()
    {
        QTest::addColumn<bool>("returnAwaited");
        QTest::addColumn<bool>("streak");
        QTest::newRow("working again") << false << false;
        QTest::newRow("the return awaited") << true << false;
        QTest::newRow("a streak badge") << false << true;
    }

    void aBadgeReachedWhileUnreadIsCelebratedOnceRead()
    {
        QFETCH(bool, returnAwaited);
        QFETCH(bool, streak);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
            other,
            [streak](AppConfig& config) {
                if (streak)
                    config.dailyGoal = 3;
            },
            [streak](Database& earlier) {
                if (streak) {
                    EngineWorld::insertRecords(earlier, QStringLiteral("2026-02-28"), 3);
                    EngineWorld::insertRecords(earlier, QStringLiteral("2026-03-01"), 3);
                } else {
                    EngineWorld::insertRecords(earlier, QStringLiteral("2026-03-01"), 45);
                }
            }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        const int made = streak ? 3 : 5;
        for (int i = 0; i < made; ++i) {
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
            if (returnAwaited && i == made - 1) {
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
        QCOMPARE(state.totalCount(), streak ? 9 : 50);
        QCOMPARE(world.celebration.presented(), returnAwaited ? 0 : 1);
        if (returnAwaited) {
            state.confirmReturn();
            world.advance(1s);
        }
        QCOMPARE(world.celebration.presented(), 1);
        QCOMPARE(state.celebrateBadge(),
                 std::optional<Badge>(streak ? allBadges().at(0) : allTotalBadges().at(2)));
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

    // The file frees and the program quits before it has looked again: the quit writes the
    // settings the user set meanwhile over the stored ones, and begins nothing as it goes: no
    // holiday download, no shortcut offered to the desktop, no surface, no celebration.
    void aQuitJustAfterTheReleaseBeginsNothing()
    {
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) {
            config.holidaySyncEnabled = true;
            config.shortcutEnabled = true;
            config.dailyGoal = 3;
        }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        state.editConfig([](AppConfig& config) { config.soundEnabled = false; });
        world.advance(20min);
        const qint64 released = world.second();
        other.reset();
        world.advance(100ms);
        world.quit();

        QCOMPARE(world.holidays.requests(), 0);
        QCOMPARE(world.hotKey.offers(), QList<FakeQuickConfirmHotKey::Grab>());
        QCOMPARE(world.hotKey.grabs(), QList<FakeQuickConfirmHotKey::Grab>());
        QCOMPARE(world.celebration.presented(), 0);
        for (const Timeline::Event& event : world.timeline.since(released))
            QVERIFY2(!event.what.startsWith(QStringLiteral("overlay")), qPrintable(event.what));
        const AppConfig saved = world.db.loadConfig().value();
        QCOMPARE(saved.soundEnabled, false);
        QCOMPARE(saved.dailyGoal, 3);
        QCOMPARE(saved.holidaySyncEnabled, true);
    }
};

QTEST_GUILESS_MAIN(StoreLockedWaitsTest)
#include "StoreLockedWaitsTest.moc"
