// Whole break cycles in virtual time: work, alert, break, return, and the ways out of
// the alert and the break.
#include "support/EngineWorld.h"

#include <QTest>

using namespace std::chrono_literals;
using Event = Timeline::Event;

class BreakCycleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultDayRunsWorkAlertBreakReturn()
    {
        EngineWorld world;
        AppState& state = world.launch();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        const qint64 firstSession = state.currentSessionId().value();

        world.advance(3600s);
        QCOMPARE(state.phase(), AppPhase::alerting);
        QCOMPARE(state.remainingSeconds(), 0);
        QCOMPARE(world.sound.played(), QStringList{QStringLiteral("Glass")});
        QVERIFY(state.currentReminder().has_value());

        world.advance(10s);
        state.confirmBreak();
        QCOMPARE(state.phase(), AppPhase::breaking);
        QCOMPARE(state.remainingSeconds(), 120);
        QCOMPARE(state.currentBreakTotalSeconds(), 120);
        QVERIFY(state.currentBreakActivity().has_value());
        QCOMPARE(state.breakCountdown().remaining(), 120);

        world.advance(120s);
        QCOMPARE(state.phase(), AppPhase::waiting);
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(state.completedCycles(), 1);
        QCOMPARE(world.records(), 1);

        world.advance(5s);
        state.confirmReturn();
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 3600);
        QVERIFY(state.currentSessionId() != firstSession);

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
        QCOMPARE(rows[0].workMinutes, 60);
        QCOMPARE(rows[1].workStart, QStringLiteral("2026-03-02T09:02:15Z"));
        QVERIFY(!rows[1].workEnd.has_value());
    }
};

QTEST_GUILESS_MAIN(BreakCycleTest)
#include "BreakCycleTest.moc"
