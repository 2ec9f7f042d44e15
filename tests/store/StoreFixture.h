/*
 * Test helpers for the store. The QTest::toString overloads let QCOMPARE print DayValue,
 * CompletionRate and BestDay when a comparison fails. StoreFixture builds a Database in a fresh
 * temporary folder on a ManualClock set to a fixed UTC instant. Its row writers and text query run
 * on the Database's own connection, so rows they insert are seen by its queries at once.
 */
#pragma once

#include "model/ManualClock.h"
#include "store/Database.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline char* toString(const DayValue& day)
{
    return QTest::toString(QStringLiteral("%1=%2").arg(day.date).arg(day.value));
}

inline char* toString(const Database::CompletionRate& rate)
{
    return QTest::toString(QStringLiteral("%1 of %2").arg(rate.metDays).arg(rate.daysPassed));
}

inline char* toString(const Database::BestDay& best)
{
    return QTest::toString(QStringLiteral("%1=%2").arg(best.date).arg(best.count));
}

// A store on a real SQLite file in a fresh temporary folder, with virtual time, plus
// direct row writers for histories that the cycle itself would take days to produce.
struct StoreFixture {
    // clock is declared before db, so it already holds now when the Database is constructed with
    // it.
    explicit StoreFixture(const QDateTime& now = QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC))
        : clock(now), db(std::make_unique<Database>(dataDirectory(), clock))
    {
    }

    QString dataDirectory() const { return root.path() + QStringLiteral("/.rest-beacon"); }

    // All count rows go in one transaction, each stamped 09:00:00Z of the given date; a failed
    // insert or commit fails the running test through QCOMPARE_EQ.
    void addRecords(const QString& date, int count)
    {
        SqliteTransaction transaction(db->connection());
        SqliteStatement insert(db->connection(), "INSERT INTO records (timestamp, date) VALUES (?, ?)");
        for (int i = 0; i < count; ++i) {
            // Reset before every run, the first included, so the statement steps again from the
            // start with fresh bindings.
            insert.reset();
            insert.bindText(1, date + QStringLiteral("T09:00:00Z"));
            insert.bindText(2, date);
            QCOMPARE_EQ(insert.run(), SQLITE_DONE);
        }
        QCOMPARE_EQ(transaction.commit(), SQLITE_OK);
    }

    // Returns the new row id, or -1 if the insert fails. break_minutes is always 2, a null
    // workStart becomes 08:00:00Z of date, and a workEnd of nullopt is stored as NULL.
    qint64 addSession(const QString& date, int dailyGoal, const QString& workStart = QString(),
                      const std::optional<QString>& workEnd = std::nullopt, int workMinutes = 60,
                      int skipped = 0)
    {
        SqliteStatement insert(
            db->connection(),
            "INSERT INTO sessions (date, work_start, work_end, work_minutes, break_minutes, "
            "skipped, daily_goal) VALUES (?, ?, ?, ?, 2, ?, ?)");
        insert.bindText(1, date);
        insert.bindText(2, workStart.isNull() ? date + QStringLiteral("T08:00:00Z") : workStart);
        insert.bindOptionalText(3, workEnd);
        insert.bindInt64(4, workMinutes);
        insert.bindInt64(5, skipped);
        insert.bindInt64(6, dailyGoal);
        if (insert.run() != SQLITE_DONE)
            return -1;
        return db->connection().lastInsertRowId();
    }

    // The first column of the first row of a query with at most one text parameter.
    QString text(const char* sql, const QString& parameter = QString()) const
    {
        SqliteStatement query(db->connection(), sql);
        // A null parameter means the query has no placeholder, while an empty but non-null QString
        // is still bound.
        if (!parameter.isNull())
            query.bindText(1, parameter);
        // Yields "<no row>" when the query returns nothing, so a missing row is told apart from an
        // empty or NULL column.
        return query.next() ? query.columnText(0) : QStringLiteral("<no row>");
    }

    QTemporaryDir root; // declared first: the store lives inside it
    ManualClock clock;
    std::unique_ptr<Database> db;
};
