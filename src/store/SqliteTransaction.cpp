#include "store/SqliteTransaction.h"

SqliteTransaction::SqliteTransaction(SqliteConnection& connection, Mode mode)
    : m_connection(connection),
      m_beginResult(connection.exec(mode == Mode::immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED")),
      m_active(m_beginResult == SQLITE_OK)
{
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_active)
        rollback();
}

int SqliteTransaction::commit()
{
    if (!m_active)
        return SQLITE_MISUSE;
    const int result = m_connection.exec("COMMIT");
    if (result == SQLITE_OK) {
        m_active = false;
        return result;
    }
    // A failed COMMIT (a busy or full disk, say) leaves the transaction open: undo it
    // here rather than leave pending changes for the next statement to commit.
    rollback();
    return result;
}

int SqliteTransaction::rollback()
{
    if (!m_active)
        return SQLITE_MISUSE;
    m_active = false;
    // SQLite may already have rolled back on its own after certain errors.
    if (m_connection.isAutocommit())
        return SQLITE_OK;
    return m_connection.exec("ROLLBACK");
}
