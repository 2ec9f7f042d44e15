#pragma once

#include <QString>

#include <sqlite3.h>

// Another program's connection that holds a store's lock for as long as it lives, as a
// backup tool or the sqlite3 shell in the middle of a transaction does: for writes only
// (a write-ahead log lets readers go on), or for reads too, as a connection in
// `locking_mode=EXCLUSIVE` does, or for reads too after putting the file on a rollback
// journal, as the sqlite3 shell can when it is the only program that has the file open.
class HeldLock final {
public:
    enum class Mode { writes, readsToo, readsTooOnARollbackJournal };

    explicit HeldLock(const QString& path, Mode mode = Mode::writes)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        if (mode == Mode::readsToo)
            sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (mode == Mode::readsTooOnARollbackJournal)
            sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }

    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};
