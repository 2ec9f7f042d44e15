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
    // user's with time left, or over an alert, or a stop at the day's goal (met at the first
    // return), or a countdown of the day before, which a start today begins afresh.
    void theQuitWaitsForTheCountdownOnlyWhenTheNextStartWouldDiffer_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("locked");
        QTest::addColumn<bool>("workHours"); // 09:00 to 18:00, else every hour of a work day
        // Under the lock: a "pause", or the "return" from a break that meets the day's goal.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("named");
        QTest::newRow("a start in the evening's quiet time")
            << QTime(20, 0) << QTime(20, 10) << true << QString() << false;
        QTest::newRow("a start paused at the end of the work hours")
            << QTime(17, 50) << QTime(18, 5) << true << QString() << false;
        QTest::newRow("a pause of the user's with time left")
            << QTime(10, 0) << QTime(10, 10) << true << QStringLiteral("pause") << true;
        QTest::newRow("an alert on file, then the end of the work hours")
            << QTime(16, 30) << QTime(18, 5) << true << QString() << true;
        // The break ended before the lock: only the goal stop is kept out.
        QTest::newRow("the return that meets the day's goal")
            << QTime(10, 0) << QTime(10, 10) << true << QStringLiteral("return") << true;
        // The alert came at 23:50:20; the quit, at 00:00:10, is before the day check.
        QTest::newRow("yesterday's alert on file, a quit just after midnight")
            << QTime(22, 50, 20) << QTime(23, 55, 10) << false << QString() << true;
    }

    void theQuitWaitsForTheCountdownOnlyWhenTheNextStartWouldDiffer()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, locked);
        QFETCH(bool, workHours);
        QFETCH(QString, meanwhile);
        QFETCH(bool, named);
        EngineWorld world(monday(start));
        // The day's goal is one break, and the cycle stops at it.
        world.configure([workHours](AppConfig& config) {
            config.workHoursEnabled = workHours;
            config.dailyGoal = 1;
            config.autoPauseOnGoal = true;
        });
        AppState& state = world.launch();
        if (meanwhile == QLatin1String("return")) {
            state.manualBreak();
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::waiting);
        }
        world.advanceTo(monday(locked));
        SqliteConnection other;
        QCOMPARE(other.open(world.db.dbPath()), SQLITE_OK);
        QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        QCOMPARE(other.exec("UPDATE config SET value = value WHERE key = 'daily_goal'"), SQLITE_OK);
        if (meanwhile == QLatin1String("pause")) {
            state.togglePause();
            QCOMPARE(state.phase(), AppPhase::paused);
            QVERIFY(!state.isInQuietHours());
        } else if (meanwhile == QLatin1String("return")) {
            state.confirmReturn();
            QVERIFY(state.goalAutoStopped());
        } else {
            QCOMPARE(state.isInQuietHours(), workHours);
        }
        world.advance(5min);
        QCOMPARE(state.lastActiveDate(), QStringLiteral("2026-03-02"));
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
