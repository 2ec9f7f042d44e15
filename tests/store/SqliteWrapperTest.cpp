/*
 * Exercises the SQLite wrappers against a real file in a temporary folder. Statements bind values
 * and read them back unchanged, NULLs map to std::nullopt, and a reset statement runs again.
 * Failures return SQLite's own result codes, a transaction left uncommitted rolls back at scope
 * end, and a moved statement keeps working. init runs before each test slot, opens the connection
 * on the same file and drops and recreates items, so each slot starts from an empty table.
 */
#include "store/SqliteConnection.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <QTemporaryDir>
#include <QTest>

class SqliteWrapperTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SqliteConnection m_connection;

    // Returns -1 when the count query yields no row, which tells a failed query apart from an
    // empty table.
    int rowCount()
    {
        SqliteStatement count(m_connection, "SELECT COUNT(*) FROM items");
        return count.next() ? count.columnInt(0) : -1;
    }

private Q_SLOTS:
    void init()
    {
        QCOMPARE(m_connection.open(m_dir.filePath(QStringLiteral("wrapper.db"))), SQLITE_OK);
        QCOMPARE(m_connection.exec("DROP TABLE IF EXISTS items; CREATE TABLE items (id INTEGER PRIMARY KEY, "
                                   "name TEXT, amount INTEGER)"),
                 SQLITE_OK);
    }

    void boundValuesComeBackExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("amount");
        // Looks like injected SQL, but it is bound rather than spliced into the statement, so it
        // must be stored and read back as plain text.
        QTest::newRow("quotes and SQL") << QStringLiteral("x'); DROP TABLE items; --") << qint64(1);
        QTest::newRow("Chinese and emoji") << QStringLiteral("该喝水了 🚰") << qint64(-7);
        // Edge values: the empty string must come back as text rather than NULL (typeof is checked
        // below), and the smallest qint64 must survive the 64-bit bind.
        QTest::newRow("empty text, 64-bit extreme")
            << QStringLiteral("") << std::numeric_limits<qint64>::min();
    }

    void boundValuesComeBackExactly()
    {
        QFETCH(QString, name);
        QFETCH(qint64, amount);
        SqliteStatement insert(m_connection, "INSERT INTO items (name, amount) VALUES (?, ?)");
        QCOMPARE(insert.bindText(1, name), SQLITE_OK);
        QCOMPARE(insert.bindInt64(2, amount), SQLITE_OK);
        QCOMPARE(insert.run(), SQLITE_DONE);

        SqliteStatement select(m_connection, "SELECT name, amount, typeof(name) FROM items WHERE id = ?");
        select.bindInt64(1, m_connection.lastInsertRowId());
        QVERIFY(select.next());
        QCOMPARE(select.columnText(0), name);
        QCOMPARE(select.columnInt64(1), amount);
        // "text" here shows that an empty QString was bound as an empty text, not as NULL.
        QCOMPARE(select.columnText(2), QStringLiteral("text"));
        // After the one matching row, a further step must report SQLITE_DONE, so the select
        // matched only the inserted id.
        QCOMPARE(select.step(), SQLITE_DONE);
        QCOMPARE(rowCount(), 1);
    }

    void nullsAndReuseAfterReset()
    {
        SqliteStatement insert(m_connection, "INSERT INTO items (name, amount) VALUES (?, ?)");
        insert.bindOptionalText(1, std::nullopt);
        insert.bindOptionalInt64(2, std::nullopt);
        QCOMPARE(insert.run(), SQLITE_DONE);
        // Both parameters are bound again after the reset, so no value from the first row carries
        // over to the second.
        QCOMPARE(insert.reset(), SQLITE_OK);
        insert.bindOptionalText(1, QStringLiteral("second"));
        // Zero is a value, not an absence: it must read back as an optional holding 0 rather than
        // nullopt.
        insert.bindOptionalInt64(2, 0);
        QCOMPARE(insert.run(), SQLITE_DONE);

        SqliteStatement select(m_connection, "SELECT name, amount FROM items ORDER BY id");
        QVERIFY(select.next());
        QVERIFY(select.columnIsNull(0));
        QCOMPARE(select.columnOptionalText(0), std::nullopt);
        QCOMPARE(select.columnOptionalInt64(1), std::nullopt);
        QVERIFY(select.next());
        QCOMPARE(select.columnOptionalText(0), std::optional<QString>(QStringLiteral("second")));
        QCOMPARE(select.columnOptionalInt64(1), std::optional<qint64>(0));
    }

    void failuresCarryTheirErrorCodes()
    {
        SqliteStatement broken(m_connection, "SELECT nothing FROM nowhere");
        QVERIFY(!broken.isValid());
        QCOMPARE(broken.prepareResult(), SQLITE_ERROR);
        // Binding on a statement that failed to prepare returns SQLITE_MISUSE instead of touching
        // a null handle.
        QCOMPARE(broken.bindInt64(1, 1), SQLITE_MISUSE);
        // Stepping it says why it could not be prepared, not that it was misused.
        QCOMPARE(broken.step(), SQLITE_ERROR);
        QVERIFY(!broken.next());
        // Reading a column of an invalid statement gives an empty QString.
        QCOMPARE(broken.columnText(0), QString());

        QCOMPARE(m_connection.exec("CREATE UNIQUE INDEX one_name ON items(name)"), SQLITE_OK);
        SqliteStatement insert(m_connection, "INSERT INTO items (name) VALUES ('same')");
        QCOMPARE(insert.run(), SQLITE_DONE);
        // The reset's result is not checked; the second run then hits the unique index and must
        // report the extended code, which the connection also reports afterwards.
        insert.reset();
        QCOMPARE(insert.run(), SQLITE_CONSTRAINT_UNIQUE);
        QCOMPARE(m_connection.extendedErrorCode(), SQLITE_CONSTRAINT_UNIQUE);

        // A connection that was never opened answers exec with SQLITE_MISUSE, and statements built
        // on it are invalid.
        SqliteConnection closed;
        QCOMPARE(closed.exec("SELECT 1"), SQLITE_MISUSE);
        SqliteStatement onClosed(closed, "SELECT 1");
        QVERIFY(!onClosed.isValid());
        QVERIFY(!onClosed.next());
    }

    void transactionRollsBackUnlessCommitted()
    {
        {
            // Leaving this scope without a commit rolls the insert back, returning the connection
            // to autocommit.
            SqliteTransaction transaction(m_connection);
            QVERIFY(transaction.isActive());
            QCOMPARE(m_connection.exec("INSERT INTO items (name) VALUES ('dropped')"), SQLITE_OK);
            QVERIFY(!m_connection.isAutocommit());
        }
        QVERIFY(m_connection.isAutocommit());
        QCOMPARE(rowCount(), 0);

        {
            SqliteTransaction transaction(m_connection);
            QCOMPARE(m_connection.exec("INSERT INTO items (name) VALUES ('kept')"), SQLITE_OK);
            QCOMPARE(transaction.commit(), SQLITE_OK);
            // Once committed the transaction is inactive, so leaving the scope does not undo the
            // insert.
            QVERIFY(!transaction.isActive());
        }
        QCOMPARE(rowCount(), 1);

        // SQLite has no nested BEGIN: the inner begin fails with SQLITE_ERROR and leaves nested
        // inactive, its commit is a misuse, and the outer transaction stays open until it is
        // rolled back explicitly.
        SqliteTransaction outer(m_connection);
        SqliteTransaction nested(m_connection);
        QVERIFY(!nested.isActive());
        QCOMPARE(nested.beginResult(), SQLITE_ERROR);
        QCOMPARE(nested.commit(), SQLITE_MISUSE);
        QVERIFY(!m_connection.isAutocommit());
        QCOMPARE(outer.rollback(), SQLITE_OK);
    }

    void movedStatementKeepsWorking()
    {
        SqliteStatement first(m_connection, "SELECT 41 + 1");
        SqliteStatement second = std::move(first);
        // Moving leaves the source invalid, so only the target owns the prepared statement.
        QVERIFY(!first.isValid());
        QVERIFY(second.next());
        QCOMPARE(second.columnInt(0), 42);
    }
};

QTEST_GUILESS_MAIN(SqliteWrapperTest)
#include "SqliteWrapperTest.moc"
