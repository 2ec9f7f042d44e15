#pragma once

#include <QString>

#include <sqlite3.h>

// Owns one SQLite connection. Every call reports SQLite's own result code, so callers
// can tell exactly why something failed; on a connection that never opened, every
// call fails with SQLITE_MISUSE instead of crashing.
class SqliteConnection final {
public:
    SqliteConnection() = default;
    ~SqliteConnection();

    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    enum class Access { readWrite, readOnly };

    // Opens the database file at `path` (creating it when missing, for readWrite), closing
    // any earlier connection first. A read-only connection never writes the file, not even
    // by folding a write-ahead log into it when it closes.
    int open(const QString& path, Access access = Access::readWrite);
    void close();
    // Called while a statement meets a lock another connection holds, with the number of
    // earlier calls for that statement: non-zero to try again, 0 to give up with SQLITE_BUSY.
    int setBusyHandler(int (*handler)(void* context, int attempt), void* context);
    bool isOpen() const { return m_handle != nullptr; }
    sqlite3* handle() const { return m_handle; }

    // Runs SQL text without values (schema, pragmas, transaction control). Values always
    // go through a bound SqliteStatement instead.
    int exec(const char* sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    // Rows inserted, updated or deleted through this connection since it opened; any
    // write moves it, so it tells whether something read earlier may be stale.
    qint64 totalChanges() const;
    // True when no transaction is open on this connection.
    bool isAutocommit() const;

    int errorCode() const;
    int extendedErrorCode() const;
    QString errorMessage() const;

private:
    sqlite3* m_handle = nullptr;
};
