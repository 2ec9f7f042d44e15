#include "HeldLock.h"

#include "model/ManualClock.h"
#include "store/LockWait.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// A lock another program holds is waited for once; steps that meet it right after give up
// at once, and a step that meets it after a pause waits in full again. The waits pass on
// the store's clock, here virtual time.
class LockWaitTest : public QObject {
    Q_OBJECT

private:
    static constexpr auto kTimeout = 3000ms;

    struct Bench {
        Bench() : clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC)), wait(clock, kTimeout)
        {
            QVERIFY(connection.open(path()) == SQLITE_OK);
            QVERIFY(connection.exec("PRAGMA journal_mode=WAL; CREATE TABLE t (v INTEGER)") == SQLITE_OK);
            wait.attach(connection);
            wait.setGaveUpHandler([this] { ++gaveUp; });
        }
        QString path() const { return root.filePath(QStringLiteral("data.db")); }
        // Whether the lock stopped a write, and how long it waited in virtual time.
        std::pair<bool, qint64> timedWrite()
        {
            const qint64 start = clock.monotonicMs();
            const int result = connection.exec("INSERT INTO t VALUES (1)");
            return {(result & 0xff) == SQLITE_BUSY, clock.monotonicMs() - start};
        }

        QTemporaryDir root;
        ManualClock clock;
        SqliteConnection connection;
        LockWait wait;
        int gaveUp = 0;
    };

private Q_SLOTS:
    void aLockIsWaitedForOncePerRunOfSteps()
    {
        Bench bench;
        {
            HeldLock other(bench.path());
            QVERIFY(other.held());
            const auto [firstBusy, first] = bench.timedWrite();
            QVERIFY(firstBusy);
            QCOMPARE(first, kTimeout.count());
            for (int step = 0; step < 3; ++step)
                QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(0)));
            QCOMPARE(bench.gaveUp, 4);
            // A timeout without meeting the lock: the next step waits in full again.
            bench.clock.advance(kTimeout + 50ms);
            QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(kTimeout.count())));
        }
        // The lock let go, the write goes in without any wait.
        QCOMPARE(bench.timedWrite(), std::make_pair(false, qint64(0)));
        QCOMPARE(bench.gaveUp, 5);
    }

    // Retries give up at once; the last try before the program ends waits once more, but
    // not right after a full wait, so the end is held up by one timeout at most.
    void retriesNeverWaitAndALastTryWaitsOnceAtMost()
    {
        Bench bench;
        HeldLock other(bench.path());
        QVERIFY(other.held());

        bench.wait.setGivingUpAtOnce(true);
        QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(0)));
        bench.wait.setGivingUpAtOnce(false);
        QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(0)));

        bench.wait.allowOneMoreWait();
        QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(kTimeout.count())));
        bench.wait.allowOneMoreWait();
        QCOMPARE(bench.timedWrite(), std::make_pair(true, qint64(0)));
    }
};

QTEST_GUILESS_MAIN(LockWaitTest)
#include "LockWaitTest.moc"
