#include "store/SqliteConnection.h"
#include "support/EngineWorld.h"

#include <QTest>

#include <optional>

using namespace std::chrono_literals;

namespace {

// Monday 2 March 2026, a work day.
QDateTime monday(const QTime& time)
{
    return QDateTime(QDate(2026, 3, 2), time, Qt::UTC);
}

} // namespace

// Another program holds the store's writer lock as the program quits, as the sqlite3 shell
// does in a transaction that wrote: the countdown the quit saves is kept out.
class QuitUnderALockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The end waits for the lock, and says the countdown is lost, only when the next start
    // would take up the countdown on file otherwise than the one the quit saves: not for a
    // pause in quiet time over the whole period saved at the start, but for a pause of the
    // user's with time left, or over an alert.
    void theQuitWaitsForTheCountdownOnlyWhenTheNextStartWouldDiffer_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("locked");
        QTest::addColumn<bool>("pausedUnderTheLock");
        QTest::addColumn<bool>("named");
        QTest::newRow("a start in the evening's quiet time")
            << QTime(20, 0) << QTime(20, 10) << false << false;
        QTest::newRow("a start paused at the end of the work hours")
            << QTime(17, 50) << QTime(18, 5) << false << false;
        QTest::newRow("a pause of the user's with time left")
            << QTime(10, 0) << QTime(10, 10) << true << true;
        QTest::newRow("an alert on file, then the end of the work hours")
            << QTime(16, 30) << QTime(18, 5) << false << true;
    }

    void theQuitWaitsForTheCountdownOnlyWhenTheNextStartWouldDiffer()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, locked);
        QFETCH(bool, pausedUnderTheLock);
        QFETCH(bool, named);
        EngineWorld world(monday(start));
        world.configure([](AppConfig& config) { config.workHoursEnabled = true; });
        AppState& state = world.launch();
        world.advanceTo(monday(locked));
        SqliteConnection other;
        QCOMPARE(other.open(world.db.dbPath()), SQLITE_OK);
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        QCOMPARE(other.exec("UPDATE config SET value = value WHERE key = 'daily_goal'"), SQLITE_OK);
        if (pausedUnderTheLock) {
            state.togglePause();
            QCOMPARE(state.phase(), AppPhase::paused);
            QVERIFY(!state.isInQuietHours());
        } else {
            QVERIFY(state.isInQuietHours());
        }
        world.advance(5min);
        std::optional<Database::UnsavedWork> unwritten;
        world.db.setUnwrittenAtQuitHandler(
            [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });

        const qint64 quit = world.clock.monotonicMs();
        world.quit();

        QCOMPARE(world.clock.monotonicMs() - quit, named ? Database::kBusyTimeout.count() : 0);
        QCOMPARE(unwritten.has_value(), named);
        QCOMPARE(unwritten.has_value() && unwritten->countdown, named);
    }
};

QTEST_GUILESS_MAIN(QuitUnderALockTest)
#include "QuitUnderALockTest.moc"
