#include "../store/HeldLock.h"
#include "support/EngineWorld.h"
#include "support/StoredRows.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;

// Another program (a backup tool, the sqlite3 shell) holds the store while the cycle runs
// on: nothing the program showed as done is lost once it lets go.
class StoreWriterLockTest : public QObject {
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
        // The finished work period's minutes reach the statistics once written, beside the
        // new period's, whose first minute has just been worked.
        QCOMPARE(world.second() - 3738, 60);
        QCOMPARE(state.todayWorkMinutes(), 61);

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
};

QTEST_GUILESS_MAIN(StoreWriterLockTest)
#include "StoreWriterLockTest.moc"
