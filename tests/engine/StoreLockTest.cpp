#include "../store/HeldLock.h"
#include "store/SqliteStatement.h"
#include "support/EngineWorld.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

int storedRecords(const Database& db)
{
    SqliteStatement query(db.connection(), "SELECT COUNT(*) FROM records");
    return query.next() ? query.columnInt(0) : -1;
}

QString storedGoal(const Database& db)
{
    SqliteStatement query(db.connection(), "SELECT value FROM config WHERE key = 'daily_goal'");
    return query.next() ? query.columnText(0) : QString();
}

} // namespace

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
        world.advance(Database::kRetryInterval);

        QCOMPARE(storedRecords(world.db), 1);
        QCOMPARE(state.todayDone(), 1);
        QCOMPARE(storedGoal(world.db), QStringLiteral("5"));
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 2);
        QCOMPARE(sessions[0].workEnd, Database::instantText(world.at(3610)));
        QCOMPARE(sessions[0].breakStart, Database::instantText(world.at(3610)));
        QCOMPARE(sessions[0].breakEnd, Database::instantText(world.at(3730)));
        QCOMPARE(sessions[1].workStart, Database::instantText(world.at(3735)));
        // The finished work period's minutes reach the statistics once written.
        QCOMPARE(state.todayWorkMinutes(), 60);

        // The session begun under the lock is closed at quit like any other.
        world.advance(600s);
        const qint64 end = world.second();
        world.quit();
        QCOMPARE(world.sessions().at(1).workEnd, Database::instantText(world.at(end)));
        QCOMPARE(world.db.pendingWriteCount(), 0);
    }
};

QTEST_GUILESS_MAIN(StoreLockTest)
#include "StoreLockTest.moc"
