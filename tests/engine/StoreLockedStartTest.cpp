#include "model/L.h"
#include "model/ManualClock.h"
#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"
#include "support/StoredRows.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(AppLanguage)

// Started while another program holds the store for reads too: the stored settings are
// read once it lets go, with what the user changed meanwhile on top.
class StoreLockedStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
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

QTEST_GUILESS_MAIN(StoreLockedStartTest)
#include "StoreLockedStartTest.moc"
