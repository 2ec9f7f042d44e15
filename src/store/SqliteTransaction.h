#pragma once

#include "store/SqliteConnection.h"

// A transaction that rolls back when the object goes unless commit() succeeded, so an
// early return or an exception never leaves half a change behind.
class SqliteTransaction final {
public:
    enum class Mode { deferred, immediate };

    explicit SqliteTransaction(SqliteConnection& connection, Mode mode = Mode::immediate);
    ~SqliteTransaction();

    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether BEGIN succeeded; nothing written through a failed one is protected.
    bool isActive() const { return m_active; }
    int beginResult() const { return m_beginResult; }

    // SQLITE_OK when the changes are stored. On a failed commit the changes are rolled
    // back (now, or at the latest when the object goes).
    int commit();
    int rollback();

private:
    SqliteConnection& m_connection;
    int m_beginResult;
    bool m_active;
};
