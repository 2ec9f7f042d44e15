/*
 * Read-only helpers that query the store's tables directly on the program's own connection, so a
 * test sees what was really written.
 */
#include "StoredRows.h"

#include "store/SqliteStatement.h"

int storedRecords(const Database& db)
{
    SqliteStatement query(db.connection(), "SELECT COUNT(*) FROM records");
    // Returns -1 when no result row can be read.
    return query.next() ? query.columnInt(0) : -1;
}

QString storedRow(const Database& db, const QString& key)
{
    SqliteStatement query(db.connection(), "SELECT value FROM config WHERE key = ?");
    query.bindText(1, key);
    // The "<no row>" marker lets a test tell a missing key apart from a stored empty value.
    return query.next() ? query.columnText(0) : QStringLiteral("<no row>");
}

QString storedGoal(const Database& db)
{
    return storedRow(db, QStringLiteral("daily_goal"));
}
