/*
 * Tests the work-session and check-in functions of Database, one fresh StoreFixture per test. The
 * fixture's clock moves only when a test advances it, and the timestamps these tests expect show
 * that it starts at 2026-03-18 15:30 UTC, so every stored time can be compared exactly. A session
 * is opened by startSession, which returns the new row's id. That id is then passed to endWorkBy,
 * startSessionBreak and endSessionBreak, and the tests read the row back through column. Other
 * tests cover per-day goals, closing open sessions, record counts, deleting all records and the
 * onboarding flag.
 */
#include "StoreFixture.h"

using namespace std::chrono_literals;

// Work-session rows and check-ins as the break cycle writes them.
class DatabaseSessionsTest : public QObject {
    Q_OBJECT

private:
    // A column name cannot be bound as a parameter, so it is spliced into the SQL text. IFNULL
    // turns NULL into the text 'NULL', so an empty column and a missing row ("<no row>") give
    // different results.
    static QString column(StoreFixture& store, const char* name, qint64 id)
    {
        const QByteArray sql = QByteArray("SELECT IFNULL(") + name + ", 'NULL' ) FROM sessions WHERE id = ?";
        SqliteStatement query(store.db->connection(), sql.constData());
        query.bindInt64(1, id);
        return query.next() ? query.columnText(0) : QStringLiteral("<no row>");
    }

private Q_SLOTS:
    // The stored break_minutes is the whole minutes of the break, with at least 1. For example, 20
    // s and 59 s give 1, 119 s gives 1, 150 s gives 2 and 900 s gives 15.
    void startSessionWritesTheRow_data()
    {
        QTest::addColumn<int>("breakSeconds");
        QTest::addColumn<int>("breakMinutes");
        QTest::newRow("20 s") << 20 << 1;
        QTest::newRow("59 s") << 59 << 1;
        QTest::newRow("60 s") << 60 << 1;
        QTest::newRow("119 s") << 119 << 1;
        QTest::newRow("150 s") << 150 << 2;
        QTest::newRow("900 s") << 900 << 15;
    }

    void startSessionWritesTheRow()
    {
        QFETCH(int, breakSeconds);
        QFETCH(int, breakMinutes);
        // The clock carries 640 ms, and work_start is expected without them, so the stored time is
        // cut to whole seconds.
        StoreFixture store(QDateTime(QDate(2026, 3, 18), QTime(9, 26, 53, 640), Qt::UTC));
        const std::optional<qint64> id = store.db->startSession(45, breakSeconds, 6);
        QVERIFY(id);
        // The returned id must be the newest row's id.
        QCOMPARE(store.text("SELECT MAX(id) FROM sessions"), QString::number(*id));
        QCOMPARE(column(store, "date", *id), QStringLiteral("2026-03-18"));
        QCOMPARE(column(store, "work_start", *id), QStringLiteral("2026-03-18T09:26:53Z"));
        QCOMPARE(column(store, "work_end", *id), QStringLiteral("NULL"));
        QCOMPARE(column(store, "work_minutes", *id), QStringLiteral("45"));
        QCOMPARE(column(store, "break_minutes", *id), QString::number(breakMinutes));
        QCOMPARE(column(store, "skipped", *id), QStringLiteral("0"));
        QCOMPARE(column(store, "daily_goal", *id), QStringLiteral("6"));
        QCOMPARE(column(store, "break_actual_seconds", *id), QStringLiteral("NULL"));
    }

    void failedStartGivesNoSession()
    {
        StoreFixture store;
        const std::optional<qint64> earlier = store.db->startSession(60, 120, 8);
        QVERIFY(earlier);
        QCOMPARE(store.db->connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON sessions "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                 SQLITE_OK);
        // The connection's last row id still names the earlier session; it must not be
        // handed out as the id of a session that was never written.
        QCOMPARE(store.db->startSession(60, 120, 8), std::nullopt);
        // Only the earlier session exists, so the refused insert left nothing behind.
        QCOMPARE(store.text("SELECT COUNT(*) FROM sessions"), QStringLiteral("1"));
    }

    // A work part ends where it is first closed, or earlier when cut back; never later, and
    // never before its start.
    void workEndIsNeverMovedLater_data()
    {
        QTest::addColumn<QList<int>>("endsAfterMinutes"); // closed, then closed again, from the start
        QTest::addColumn<QString>("workEnd");
        // The session starts at 15:30, so a close at +25 min stores 15:55.
        QTest::newRow("closed") << QList<int>{25} << QStringLiteral("2026-03-18T15:55:00Z");
        QTest::newRow("closed again later") << QList<int>{25, 35} << QStringLiteral("2026-03-18T15:55:00Z");
        // A second close at +10 min is earlier than 15:55, so the end moves back to 15:40.
        QTest::newRow("cut back") << QList<int>{25, 10} << QStringLiteral("2026-03-18T15:40:00Z");
        // A close 30 minutes before the start would give 15:00, so the start time 15:30 is stored
        // instead.
        QTest::newRow("before its start") << QList<int>{-30} << QStringLiteral("2026-03-18T15:30:00Z");
        // The first close at +90 min stores 17:00 even though the clock still reads 15:30. The
        // later close at +120 min is then ignored.
        QTest::newRow("past the moment it is closed")
            << QList<int>{90, 120} << QStringLiteral("2026-03-18T17:00:00Z");
    }

    void workEndIsNeverMovedLater()
    {
        QFETCH(QList<int>, endsAfterMinutes);
        QFETCH(QString, workEnd);
        StoreFixture store;
        const QDateTime start = store.clock.now();
        const qint64 id = *store.db->startSession(60, 120, 8);
        for (const int minutes : endsAfterMinutes)
            store.db->endWorkBy(id, start.addSecs(minutes * 60));
        // Ending an id that has no row must not create one, which the count of 1 below checks.
        store.db->endWorkBy(id + 100, start);
        QCOMPARE(column(store, "work_end", id), workEnd);
        QCOMPARE(store.text("SELECT COUNT(*) FROM sessions"), QStringLiteral("1"));
    }

    // A goal set during the day goes to its last session only; a day without one keeps none.
    void theDayGoalGoesToTheDaysLastSession()
    {
        StoreFixture store;
        const qint64 yesterday = store.addSession(QStringLiteral("2026-03-17"), 8);
        const qint64 morning = store.addSession(QStringLiteral("2026-03-18"), 8);
        const qint64 afternoon = store.addSession(QStringLiteral("2026-03-18"), 8);
        store.db->setDayGoal(QStringLiteral("2026-03-18"), 3);
        // The 19th has no sessions, so this goal changes no row and adds none.
        store.db->setDayGoal(QStringLiteral("2026-03-19"), 5);
        QCOMPARE(column(store, "daily_goal", yesterday), QStringLiteral("8"));
        QCOMPARE(column(store, "daily_goal", morning), QStringLiteral("8"));
        QCOMPARE(column(store, "daily_goal", afternoon), QStringLiteral("3"));
        QCOMPARE(store.text("SELECT COUNT(*) FROM sessions"), QStringLiteral("3"));
    }

    void openSessionsAreClosedByDay()
    {
        StoreFixture store;
        const qint64 yesterday =
            store.addSession(QStringLiteral("2026-03-17"), 8, QStringLiteral("2026-03-17T22:10:00Z"));
        const qint64 todayOpen = *store.db->startSession(60, 120, 8);
        const qint64 todayClosed = *store.db->startSession(60, 120, 8);
        store.clock.advance(5min);
        // This session gets its own end at 15:35; the clock then moves on to 15:40.
        store.db->endWorkBy(todayClosed, store.clock.now());
        store.clock.advance(5min);

        // Only today's open session is closed, and it takes the clock time 15:40. Yesterday's
        // stays open, and the one already closed keeps 15:35.
        store.db->closeTodayOrphanSessions();
        QCOMPARE(column(store, "work_end", yesterday), QStringLiteral("NULL"));
        QCOMPARE(column(store, "work_end", todayOpen), QStringLiteral("2026-03-18T15:40:00Z"));
        QCOMPARE(column(store, "work_end", todayClosed), QStringLiteral("2026-03-18T15:35:00Z"));

        const qint64 laterOpen = *store.db->startSession(60, 120, 8);
        // Yesterday's session is closed at 22:10, while today's newly opened session stays open
        // because it is not on an earlier day.
        store.db->closeEarlierOpenSessions(QStringLiteral("2026-03-18"));
        QCOMPARE(column(store, "work_end", yesterday), QStringLiteral("2026-03-17T22:10:00Z"));
        QCOMPARE(column(store, "work_end", laterOpen), QStringLiteral("NULL"));
    }

    // A measured break length is stored as given, 0 is stored as 0 and not as NULL, and an
    // unmeasured break is stored as NULL.
    void breakOutcome_data()
    {
        QTest::addColumn<std::optional<int>>("actualSeconds");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QString>("storedSeconds");
        QTest::addColumn<QString>("storedSkipped");
        QTest::newRow("measured") << std::optional<int>(118) << false << QStringLiteral("118")
                                  << QStringLiteral("0");
        QTest::newRow("zero seconds")
            << std::optional<int>(0) << true << QStringLiteral("0") << QStringLiteral("1");
        QTest::newRow("not measured")
            << std::optional<int>() << true << QStringLiteral("NULL") << QStringLiteral("1");
    }

    void breakOutcome()
    {
        QFETCH(std::optional<int>, actualSeconds);
        QFETCH(bool, skipped);
        QFETCH(QString, storedSeconds);
        QFETCH(QString, storedSkipped);
        StoreFixture store;
        const qint64 id = *store.db->startSession(60, 120, 8);
        store.clock.advance(60min);
        store.db->endWorkBy(id, store.clock.now());
        store.db->startSessionBreak(id);
        store.clock.advance(2min);
        store.db->endSessionBreak(id, actualSeconds, skipped);
        // The break starts 60 min after 15:30, at 16:30. endSessionBreak stamps the clock time
        // after the 2 min advance, 16:32.
        QCOMPARE(column(store, "break_start", id), QStringLiteral("2026-03-18T16:30:00Z"));
        QCOMPARE(column(store, "break_end", id), QStringLiteral("2026-03-18T16:32:00Z"));
        QCOMPARE(column(store, "break_actual_seconds", id), storedSeconds);
        QCOMPARE(column(store, "skipped", id), storedSkipped);
    }

    void recordsAndCounts()
    {
        StoreFixture store;
        // Three check-ins on the 16th, then two by addRecord at the clock times 15:30 and 16:30 on
        // the 18th, give 5 in all over 2 distinct days.
        store.addRecords(QStringLiteral("2026-03-16"), 3);
        store.db->addRecord();
        store.clock.advance(1h);
        store.db->addRecord();
        QCOMPARE(store.text("SELECT timestamp FROM records ORDER BY id DESC"),
                 QStringLiteral("2026-03-18T16:30:00Z"));
        QCOMPARE(store.db->totalRecordCount(), 5);
        QCOMPARE(store.db->recordCount(QStringLiteral("2026-03-18")), 2);
        QCOMPARE(store.db->recordCount(QStringLiteral("2026-03-16")), 3);
        QCOMPARE(store.db->recordCount(QStringLiteral("2026-03-17")), 0);
        QCOMPARE(store.db->distinctRecordDayCount(), 2);
    }

    void deleteAllRecordsKeepsSettingsAndIds()
    {
        StoreFixture store;
        store.db->addRecord();
        const qint64 last = *store.db->startSession(60, 120, 8);
        store.db->setOnboardingCompleted(true);
        store.db->saveTimerState(QStringLiteral("working"), std::nullopt, 600);
        const QString configBefore = store.text("SELECT group_concat(key || '=' || value, ';') FROM config");

        // Records and sessions must be emptied while the config rows stay exactly the same.
        QCOMPARE(store.db->deleteAllRecords(), Database::ChangeOutcome::written);
        QCOMPARE(store.db->totalRecordCount(), 0);
        QCOMPARE(store.text("SELECT COUNT(*) FROM sessions"), QStringLiteral("0"));
        QCOMPARE(store.text("SELECT group_concat(key || '=' || value, ';') FROM config"), configBefore);
        // A new session's id exceeds the deleted ones, so the deletion does not reset the id
        // sequence.
        QVERIFY(*store.db->startSession(60, 120, 8) > last);
    }

    void onboardingFlag()
    {
        StoreFixture store;
        QVERIFY(store.db->onboardingCompleted() == false);
        store.db->setOnboardingCompleted(true);
        QVERIFY(store.db->onboardingCompleted() == true);
        store.db->setOnboardingCompleted(false);
        QVERIFY(store.db->onboardingCompleted() == false);
        // The text 'true' does not count as completed, so only the value the setter writes is
        // accepted.
        store.db->connection().exec("UPDATE config SET value = 'true' WHERE key = 'onboarding_completed'");
        QVERIFY(store.db->onboardingCompleted() == false);
    }
};

// Builds main on a QCoreApplication, with no GUI. The .moc include supplies the meta-object code
// for this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(DatabaseSessionsTest)
#include "DatabaseSessionsTest.moc"
