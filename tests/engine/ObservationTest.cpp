// Who is told of a property write, and the side effects that every write has.
#include "support/EngineWorld.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// Each slot launches a fresh EngineWorld and checks which notifications a single write sends.
class ObservationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The notifications column holds the count a write of the current value sends. It is 0 where
    // the write is compared with the present value and 1 where it notifies anyway.
    void writingTheCurrentValue_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("notifications");
        QTest::newRow("remainingSeconds") << QStringLiteral("remainingSeconds") << 0;
        QTest::newRow("breakWarning") << QStringLiteral("breakWarning") << 0;
        QTest::newRow("offWorkSummary") << QStringLiteral("offWorkSummary") << 0;
        QTest::newRow("phase") << QStringLiteral("phase") << 0;
        QTest::newRow("config, whole value") << QStringLiteral("config") << 0;
        // Changing a field in place through editConfig notifies even though workMinutes gets back
        // its own value. Writing the whole equal config does not.
        QTest::newRow("config, one field in place") << QStringLiteral("configField") << 1;
        QTest::newRow("weekData") << QStringLiteral("weekData") << 1;
        QTest::newRow("currentBreakActivity") << QStringLiteral("currentBreakActivity") << 1;
        QTest::newRow("celebrateBadge") << QStringLiteral("celebrateBadge") << 1;
    }

    void writingTheCurrentValue()
    {
        QFETCH(QString, property);
        QFETCH(int, notifications);
        EngineWorld world;
        AppState& state = world.launch();
        // Each entry pairs a change signal with a closure that writes back the value just read.
        // The closures capture state by reference, so they must run while world is alive.
        const QHash<QString, std::pair<void (AppState::*)(), std::function<void()>>> writes{
            {QStringLiteral("remainingSeconds"),
             {&AppState::remainingSecondsChanged,
              [&] { state.setRemainingSeconds(state.remainingSeconds()); }}},
            {QStringLiteral("breakWarning"),
             {&AppState::breakWarningChanged, [&] { state.setBreakWarning(state.breakWarning()); }}},
            {QStringLiteral("offWorkSummary"),
             {&AppState::offWorkSummaryChanged, [&] { state.setOffWorkSummary(state.offWorkSummary()); }}},
            {QStringLiteral("phase"), {&AppState::phaseChanged, [&] { state.setPhase(state.phase()); }}},
            {QStringLiteral("config"), {&AppState::configChanged, [&] { state.setConfig(state.config()); }}},
            {QStringLiteral("configField"),
             {&AppState::configChanged,
              [&] { state.editConfig([](AppConfig& config) { config.workMinutes = config.workMinutes; }); }}},
            {QStringLiteral("weekData"),
             {&AppState::weekDataChanged, [&] { state.setWeekData(state.weekData()); }}},
            {QStringLiteral("currentBreakActivity"),
             {&AppState::currentBreakActivityChanged,
              [&] { state.setCurrentBreakActivity(state.currentBreakActivity()); }}},
            {QStringLiteral("celebrateBadge"),
             {&AppState::celebrateBadgeChanged, [&] { state.setCelebrateBadge(state.celebrateBadge()); }}},
        };
        const auto& [signal, write] = writes.value(property);
        // The spy is attached before the write, so it counts only that single write.
        QSignalSpy spy(&state, signal);
        write();
        QCOMPARE(spy.count(), notifications);
    }

    void everyConfigWritePostponesTheSave()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // The in-place edit to 5 does not reach the database straight away.
        state.editConfig([](AppConfig& config) { config.dailyGoal = 5; });
        // Equal whole values, 0.2 s apart: nobody is told, yet each pushes the save back.
        for (int i = 0; i < 4; ++i) {
            world.advance(200ms);
            state.setConfig(AppConfig(state.config()));
        }
        world.advance(299ms);
        QCOMPARE(world.db.loadConfig().value().dailyGoal, 8);
        world.advance(1ms);
        QCOMPARE(world.db.loadConfig().value().dailyGoal, 5);
    }

    void dismissRequestCarriesAFreshTime()
    {
        EngineWorld world;
        AppState& state = world.launch();
        // Before any request, the dismiss time lies more than a hundred years before launch.
        QVERIFY(state.menuPanelDismissRequestedAt() < world.at(-100LL * 365 * 24 * 3600));
        world.advance(7s);
        QDateTime seenWithCounter;
        // The time is read inside the counter's notification, so it must be updated before the
        // counter is announced.
        connect(&state, &AppState::menuPanelDismissRequestChanged, this,
                [&] { seenWithCounter = state.menuPanelDismissRequestedAt(); });
        state.requestMenuPanelDismiss();
        QCOMPARE(state.menuPanelDismissRequest(), 1);
        // The request is made 7 s after launch, and the time seen with the counter is that same
        // instant.
        QCOMPARE(seenWithCounter, world.at(7));
    }

    void derivedTexts()
    {
        // Both the global language and the config language are set to English, so the expected
        // texts below are the English ones.
        L::lang = AppLanguage::en;
        EngineWorld world;
        world.configure([](AppConfig& config) { config.language = AppLanguage::en; });
        AppState& state = world.launch();
        // The full 3600 s period shows as 60:00, in minutes and seconds.
        QCOMPARE(state.formattedTime(), QStringLiteral("60:00"));
        QCOMPARE(state.phaseLabel(), QStringLiteral("Working"));
        QCOMPARE(state.encourageText(), QStringLiteral("No records yet. Start today!"));
        world.advance(3600s);
        // A snooze of 2 minutes from the alert shows as 02:00 and carries its own phase label.
        state.snoozeBreakFromAlert(2);
        QCOMPARE(state.phaseLabel(), QStringLiteral("Snoozed"));
        QCOMPARE(state.formattedTime(), QStringLiteral("02:00"));
    }

    void developmentOverrideShortensWorkButNotTheSessionRecord_data()
    {
        QTest::addColumn<bool>("development");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("development build") << true << qint64(30);
        QTest::newRow("release build ignores it") << false << qint64(3600);
    }

    void developmentOverrideShortensWorkButNotTheSessionRecord()
    {
        QFETCH(bool, development);
        QFETCH(qint64, seconds);
        // The row chooses a development or a release build, and the override of 30 s is stored
        // before launch.
        EngineWorld world(EngineWorld::defaultStart(),
                          development ? EngineWorld::developmentBuild() : EngineWorld::releaseBuild());
        world.userDefaults.setInteger(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride), 30);
        AppState& state = world.launch();
        QCOMPARE(state.remainingSeconds(), seconds);
        // Only the development build counts down 30 s. Either way, the session row records the
        // configured 60 minutes.
        QCOMPARE(world.sessions().first().workMinutes, 60);
        world.advance(std::chrono::seconds(seconds));
        QCOMPARE(state.phase(), AppPhase::alerting);
    }
};

QTEST_GUILESS_MAIN(ObservationTest)
#include "ObservationTest.moc"
