#include "HeldLock.h"

#include "store/LockWait.h"
#include "store/SqliteConnection.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace std::chrono_literals;

namespace {

// Counts the sleeps between lock attempts: SQLite's default file layer is wrapped for the
// life of this object, so a give-up without any sleep is seen as such, however busy the
// machine running the test is.
class SleepCounter final {
public:
    SleepCounter()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "restbeacon-sleep-counter";
        m_vfs.xSleep = &SleepCounter::sleep;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~SleepCounter() { sqlite3_vfs_unregister(&m_vfs); }

    SleepCounter(const SleepCounter&) = delete;
    SleepCounter& operator=(const SleepCounter&) = delete;

    // Sleeps since the last call.
    int take() { return std::exchange(s_sleeps, 0); }

private:
    static int sleep(sqlite3_vfs*, int microseconds)
    {
        ++s_sleeps;
        return s_real->xSleep(s_real, microseconds);
    }

    static inline sqlite3_vfs* s_real = nullptr;
    static inline int s_sleeps = 0;
    sqlite3_vfs m_vfs{};
};

} // namespace

// A lock another program holds is waited for once; steps that meet it right after give up
// at once, and a step that meets it after a pause waits in full again.
class LockWaitTest : public QObject {
    Q_OBJECT

private:
    static constexpr auto kTimeout = 400ms;

    // Whether the lock stopped a write on `connection`, and how long the write took.
    static std::pair<bool, std::chrono::nanoseconds> timedWrite(SqliteConnection& connection)
    {
        QElapsedTimer timer;
        timer.start();
        const int result = connection.exec("INSERT INTO t VALUES (1)");
        return {(result & 0xff) == SQLITE_BUSY, std::chrono::nanoseconds(timer.nsecsElapsed())};
    }

private Q_SLOTS:
    void aLockIsWaitedForOncePerRunOfSteps()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("data.db"));
        SleepCounter sleeps;
        SqliteConnection connection;
        QCOMPARE(connection.open(path), SQLITE_OK);
        QCOMPARE(connection.exec("PRAGMA journal_mode=WAL; CREATE TABLE t (v INTEGER)"), SQLITE_OK);
        LockWait wait(kTimeout);
        wait.attach(connection);

        {
            HeldLock other(path);
            QVERIFY(other.held());
            const auto [firstBusy, first] = timedWrite(connection);
            QVERIFY(firstBusy);
            QVERIFY(first >= kTimeout);
            QVERIFY(sleeps.take() > 0);
            for (int step = 0; step < 3; ++step) {
                QVERIFY(timedWrite(connection).first);
                QCOMPARE(sleeps.take(), 0);
            }
            // A timeout without meeting the lock: the next step waits in full again.
            std::this_thread::sleep_for(kTimeout + 50ms);
            const auto [laterBusy, later] = timedWrite(connection);
            QVERIFY(laterBusy);
            QVERIFY(later >= kTimeout);
        }
        // The lock let go, the write goes in without any wait.
        sleeps.take();
        QVERIFY(!timedWrite(connection).first);
        QCOMPARE(sleeps.take(), 0);
    }

    // Retries give up at once; the last try before the program ends waits once more, but
    // not right after a full wait, so the end is held up by one timeout at most.
    void retriesNeverWaitAndALastTryWaitsOnceAtMost()
    {
        QTemporaryDir root;
        const QString path = root.filePath(QStringLiteral("data.db"));
        SleepCounter sleeps;
        SqliteConnection connection;
        QCOMPARE(connection.open(path), SQLITE_OK);
        QCOMPARE(connection.exec("PRAGMA journal_mode=WAL; CREATE TABLE t (v INTEGER)"), SQLITE_OK);
        LockWait wait(kTimeout);
        wait.attach(connection);
        HeldLock other(path);
        QVERIFY(other.held());

        wait.setGivingUpAtOnce(true);
        QVERIFY(timedWrite(connection).first);
        QCOMPARE(sleeps.take(), 0);
        wait.setGivingUpAtOnce(false);
        QVERIFY(timedWrite(connection).first);
        QCOMPARE(sleeps.take(), 0);

        wait.allowOneMoreWait();
        QVERIFY(timedWrite(connection).first);
        QVERIFY(sleeps.take() > 0);
        wait.allowOneMoreWait();
        QVERIFY(timedWrite(connection).first);
        QCOMPARE(sleeps.take(), 0);
    }
};

QTEST_GUILESS_MAIN(LockWaitTest)
#include "LockWaitTest.moc"
