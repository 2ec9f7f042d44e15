#include "HeldLock.h"
#include "StoreFixture.h"

#include <optional>

namespace {

// One column of one session row as stored; "<null>" for NULL, "<no row>" without the row.
QString sessionColumn(Database& db, const char* column, qint64 id)
{
    const QByteArray sql = QByteArray("SELECT ") + column + " FROM sessions WHERE id = ?";
    SqliteStatement query(db.connection(), sql.constData());
    query.bindInt64(1, id);
    if (!query.next())
        return QStringLiteral("<no row>");
    return query.columnIsNull(0) ? QStringLiteral("<null>") : query.columnText(0);
}

int storedRecords(Database& db)
{
    SqliteStatement query(db.connection(), "SELECT COUNT(*) FROM records");
    return query.next() ? query.columnInt(0) : -1;
}

} // namespace

// Writes that another program's lock refuses are kept with their own instants and ids, and
// written in their order once it lets go; check-ins kept count once, before and after.
class PendingWritesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptWritesAreWrittenInOrderWithTheirOwnInstants()
    {
        StoreFixture store;
        Database& db = *store.db;
        store.addRecords(QStringLiteral("2026-03-17"), 1);
        const qint64 before = db.startSession(60, 120, 1).value();
        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());

        db.endWorkBy(before, store.clock.now()); // 15:30:00, waits for the lock once (3 s)
        store.clock.advance(std::chrono::seconds(10));
        db.startSessionBreak(before);
        store.clock.advance(std::chrono::seconds(120));
        db.endSessionBreak(before, 120, false);
        db.addRecord(); // 15:32:13
        store.clock.advance(std::chrono::seconds(5));
        const auto started = db.startSession(45, 30, 1); // 15:32:18
        const AppConfig loaded = db.loadConfig().value();
        AppConfig config = loaded;
        config.dailyGoal = 6;
        QVERIFY(db.saveConfig(loaded, config));
        store.clock.advance(std::chrono::seconds(70));
        db.startSessionBreak(*started); // 15:33:28, a break skipped from its alert
        db.endSessionBreak(*started, 0, true);

        QVERIFY(started && *started < 0);
        QCOMPARE(db.pendingWriteCount(), 8);
        QCOMPARE(storedRecords(db), 1);
        QCOMPARE(sessionColumn(db, "work_end", before), QStringLiteral("<null>"));
        // The check-in counts from the moment it is made.
        QCOMPARE(db.todayCount(), 1);
        QCOMPARE(db.totalRecordCount(), 2);
        QCOMPARE(db.streakDays(1), 2);
        QCOMPARE(db.recent7DaysCounts().last(), (DayValue{QStringLiteral("2026-03-18"), 1}));
        QCOMPARE(db.loadConfig().value().dailyGoal, 6);
        QCOMPARE(store.text("SELECT value FROM config WHERE key = 'daily_goal'"), QStringLiteral("8"));

        // Retries while it is still held write nothing (and never wait).
        store.clock.advance(Database::kRetryInterval);
        QCOMPARE(db.pendingWriteCount(), 8);
        other.reset();
        // The retries have backed off meanwhile.
        store.clock.advance(Database::kLongestRetryInterval);

        QCOMPARE(db.pendingWriteCount(), 0);
        QCOMPARE(db.storeState(), Database::StoreState::writable);
        QCOMPARE(storedRecords(db), 2);
        QCOMPARE(store.text("SELECT timestamp FROM records ORDER BY id DESC"),
                 QStringLiteral("2026-03-18T15:32:13Z"));
        QCOMPARE(db.todayCount(), 1);
        QCOMPARE(db.totalRecordCount(), 2);
        QCOMPARE(db.streakDays(1), 2);
        QCOMPARE(sessionColumn(db, "work_end", before), QStringLiteral("2026-03-18T15:30:00Z"));
        QCOMPARE(sessionColumn(db, "break_start", before), QStringLiteral("2026-03-18T15:30:13Z"));
        QCOMPARE(sessionColumn(db, "break_end", before), QStringLiteral("2026-03-18T15:32:13Z"));
        QCOMPARE(sessionColumn(db, "break_actual_seconds", before), QStringLiteral("120"));
        // The session begun under the lock, with what came after it attached.
        const qint64 stored = store.text("SELECT MAX(id) FROM sessions").toLongLong();
        QVERIFY(stored > before);
        QCOMPARE(sessionColumn(db, "work_start", stored), QStringLiteral("2026-03-18T15:32:18Z"));
        QCOMPARE(sessionColumn(db, "work_minutes", stored), QStringLiteral("45"));
        QCOMPARE(sessionColumn(db, "break_minutes", stored), QStringLiteral("1"));
        QCOMPARE(sessionColumn(db, "break_end", stored), QStringLiteral("2026-03-18T15:33:28Z"));
        QCOMPARE(sessionColumn(db, "skipped", stored), QStringLiteral("1"));
        QCOMPARE(db.todaySkipCount(), 1);
        QCOMPARE(db.loadConfig().value().dailyGoal, 6);

        // Its provisional id goes on naming the stored row.
        store.clock.advance(std::chrono::seconds(60));
        db.endWorkBy(*started, store.clock.now());
        QCOMPARE(sessionColumn(db, "work_end", stored), QStringLiteral("2026-03-18T15:34:59Z"));
    }

    // The retries come less often the longer the store stays held (1 s, doubling, 30 s at
    // most), so a write kept after the lock goes waits for the next one; a new write tries
    // at once.
    void retriesBackOffWhileTheStoreStaysHeld_data()
    {
        QTest::addColumn<int>("releasedAfter"); // seconds after the first write was kept
        QTest::addColumn<int>("writtenAfter");
        QTest::addColumn<bool>("newWrite");
        // Retries at 1, 3, 7, 15, 31, 61, 91, ... seconds.
        QTest::newRow("let go before the first retry") << 0 << 1 << false;
        QTest::newRow("let go after the third retry") << 8 << 15 << false;
        QTest::newRow("let go after the sixth retry") << 62 << 91 << false;
        QTest::newRow("a check-in right after it lets go") << 62 << 62 << true;
    }

    void retriesBackOffWhileTheStoreStaysHeld()
    {
        QFETCH(int, releasedAfter);
        QFETCH(int, writtenAfter);
        QFETCH(bool, newWrite);
        StoreFixture store;
        Database& db = *store.db;
        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());
        db.addRecord();
        QCOMPARE(db.pendingWriteCount(), 1);
        const qint64 kept = store.clock.monotonicMs();

        store.clock.advance(std::chrono::seconds(releasedAfter));
        other.reset();
        if (newWrite)
            db.addRecord();
        const qint64 beforeWrite = kept + writtenAfter * 1000 - store.clock.monotonicMs();
        if (beforeWrite > 0) {
            store.clock.advance(std::chrono::milliseconds(beforeWrite - 1));
            QCOMPARE(storedRecords(db), 0);
            store.clock.advance(std::chrono::milliseconds(1));
        }
        QCOMPARE(db.pendingWriteCount(), 0);
        QCOMPARE(storedRecords(db), newWrite ? 2 : 1);
        // Once written, the next hold is retried after 1 s again.
        other.emplace(db.dbPath());
        db.addRecord();
        other.reset();
        store.clock.advance(Database::kRetryInterval);
        QCOMPARE(db.pendingWriteCount(), 0);
    }
};

QTEST_GUILESS_MAIN(PendingWritesTest)
#include "PendingWritesTest.moc"
