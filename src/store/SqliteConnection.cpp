/*
 * Wraps a raw sqlite3 handle that is stored only after a successful open. A null handle therefore
 * means closed or never opened, and each accessor then falls back to SQLITE_MISUSE, zero, true or
 * a fixed message instead of calling SQLite.
 */
#include "store/SqliteConnection.h"

SqliteConnection::~SqliteConnection()
{
    close();
}

int SqliteConnection::open(const QString& path, Access access)
{
    // Reopening first drops the previous handle, so one object never holds two connections.
    close();
    sqlite3* handle = nullptr;
    const int flags =
        access == Access::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (result != SQLITE_OK) {
        // SQLite hands out a handle even when the open failed; it only carries the error.
        sqlite3_close_v2(handle);
        return result;
    }
    // From here on, result codes carry the extended code (SQLITE_BUSY_SNAPSHOT, say) rather than
    // only the primary one.
    sqlite3_extended_result_codes(handle, 1);
    m_handle = handle;
    return SQLITE_OK;
}

void SqliteConnection::close()
{
    if (m_handle) {
        // close_v2 postpones the real close while statements are still unfinalized, so the handle
        // can be dropped here even then.
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
}

int SqliteConnection::setBusyHandler(int (*handler)(void* context, int attempt), void* context)
{
    return m_handle ? sqlite3_busy_handler(m_handle, handler, context) : SQLITE_MISUSE;
}

int SqliteConnection::exec(const char* sql)
{
    if (!m_handle)
        return SQLITE_MISUSE;
    return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

int SqliteConnection::changes() const
{
    return m_handle ? sqlite3_changes(m_handle) : 0;
}

qint64 SqliteConnection::totalChanges() const
{
    return m_handle ? sqlite3_total_changes64(m_handle) : 0;
}

bool SqliteConnection::isAutocommit() const
{
    // A closed connection counts as having no open transaction, which lets
    // SqliteTransaction::rollback skip its ROLLBACK.
    return !m_handle || sqlite3_get_autocommit(m_handle) != 0;
}

int SqliteConnection::errorCode() const
{
    return m_handle ? sqlite3_errcode(m_handle) : SQLITE_MISUSE;
}

int SqliteConnection::extendedErrorCode() const
{
    return m_handle ? sqlite3_extended_errcode(m_handle) : SQLITE_MISUSE;
}

QString SqliteConnection::errorMessage() const
{
    if (!m_handle)
        return QStringLiteral("database is not open");
    return QString::fromUtf8(sqlite3_errmsg(m_handle));
}
