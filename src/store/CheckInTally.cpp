/*
 * Keeps each day's check-in count and the goal of its last session in memory, updated from the
 * store in read. The connection's change count tells whether anything changed. If it did, the row
 * count and largest id of both tables are taken. When a previous read exists, only rows with ids
 * above the old largest id are folded in. A first read, or added rows that don't add up to the new
 * row counts, brings a full read. Any failure empties the tally and drops the version, so the next
 * read starts over. addSession keeps, for each date, the goal of the session with the largest id.
 */
#include "store/CheckInTally.h"

#include "store/SqliteStatement.h"

const std::map<QString, CheckInTally::Day>& CheckInTally::read(const SqliteConnection& connection)
{
    const qint64 version = connection.totalChanges();
    // The change count is the same as at the last successful read, so the cached days are returned
    // without a query.
    if (m_version == version)
        return m_days;

    TableState records;
    TableState sessions;
    bool ok = readTableStates(connection, records, sessions);
    // m_version is set only after a successful read, so readAdded runs only against the table
    // states stored by that read.
    if (ok && m_version) {
        ok = readAdded(connection, records, sessions);
        if (!ok)
            ok = readAll(connection);
    } else if (ok) {
        ok = readAll(connection);
    }

    if (!ok) {
        m_days.clear();
        m_sessionGoals.clear();
        m_version.reset();
        return m_days;
    }
    // The new table states become the baseline only after success; a failed read leaves them, but
    // the reset version forces a full read next time.
    m_records = records;
    m_sessions = sessions;
    m_version = version;
    return m_days;
}

bool CheckInTally::readTableStates(const SqliteConnection& connection, TableState& records,
                                   TableState& sessions) const
{
    // One statement returns all four numbers. IFNULL makes an empty table report a largest id of
    // 0, so every later row counts as added.
    SqliteStatement query(connection,
                          "SELECT (SELECT COUNT(*) FROM records), (SELECT IFNULL(MAX(id), 0) FROM records), "
                          "(SELECT COUNT(*) FROM sessions), (SELECT IFNULL(MAX(id), 0) FROM sessions)");
    if (!query.next())
        return false;
    records = TableState{query.columnInt64(0), query.columnInt64(1)};
    sessions = TableState{query.columnInt64(2), query.columnInt64(3)};
    return true;
}

bool CheckInTally::readAll(const SqliteConnection& connection)
{
    m_days.clear();
    m_sessionGoals.clear();

    // The bare daily_goal comes from the row holding MAX(id); the index on
    // (date, id, daily_goal) answers this without touching the table.
    SqliteStatement goals(connection, "SELECT date, MAX(id), daily_goal FROM sessions GROUP BY date");
    int result = SQLITE_ERROR;
    // A step that ends in anything but SQLITE_DONE, such as an error, fails the whole read.
    while ((result = goals.step()) == SQLITE_ROW)
        addSession(goals.columnText(0), goals.columnInt64(1), goals.columnInt(2));
    if (result != SQLITE_DONE)
        return false;

    SqliteStatement counts(connection, "SELECT date, COUNT(*) FROM records GROUP BY date");
    while ((result = counts.step()) == SQLITE_ROW) {
        const QString date = counts.columnText(0);
        // Days come only from records; a date with sessions but no check-ins lives only in
        // m_sessionGoals, where sessionGoal() still finds it.
        Day& day = m_days[date];
        day.count = counts.columnInt(1);
        if (const auto goal = m_sessionGoals.constFind(date); goal != m_sessionGoals.constEnd())
            day.sessionGoal = goal->goal;
    }
    return result == SQLITE_DONE;
}

bool CheckInTally::readAdded(const SqliteConnection& connection, const TableState& records,
                             const TableState& sessions)
{
    SqliteStatement addedSessions(connection,
                                  "SELECT id, date, daily_goal FROM sessions WHERE id > ? AND id <= ?");
    // Ids in (old largest, new largest]: rows inserted after the table states were read are left
    // for the next read.
    addedSessions.bindInt64(1, m_sessions.maxId);
    addedSessions.bindInt64(2, sessions.maxId);
    qint64 sessionsAdded = 0;
    int result = SQLITE_ERROR;
    while ((result = addedSessions.step()) == SQLITE_ROW) {
        const QString date = addedSessions.columnText(1);
        addSession(date, addedSessions.columnInt64(0), addedSessions.columnInt(2));
        // A day already counted may have a new last session.
        if (const auto day = m_days.find(date); day != m_days.end())
            day->second.sessionGoal = m_sessionGoals.value(date).goal;
        ++sessionsAdded;
    }
    // With 10 sessions before, 3 added and 13 rows now, the counts agree. If one old row was also
    // deleted, there are 12 rows, 10 + 3 ≠ 12, and the read fails over to a full one.
    if (result != SQLITE_DONE || m_sessions.rows + sessionsAdded != sessions.rows)
        return false;

    SqliteStatement addedRecords(connection, "SELECT date FROM records WHERE id > ? AND id <= ?");
    addedRecords.bindInt64(1, m_records.maxId);
    addedRecords.bindInt64(2, records.maxId);
    qint64 recordsAdded = 0;
    while ((result = addedRecords.step()) == SQLITE_ROW) {
        const QString date = addedRecords.columnText(0);
        // A record on a date not yet known creates that day at count 0 before it is incremented.
        Day& day = m_days[date];
        ++day.count;
        if (const auto goal = m_sessionGoals.constFind(date); goal != m_sessionGoals.constEnd())
            day.sessionGoal = goal->goal;
        ++recordsAdded;
    }
    return result == SQLITE_DONE && m_records.rows + recordsAdded == records.rows;
}

std::optional<int> CheckInTally::sessionGoal(const QString& date) const
{
    const auto goal = m_sessionGoals.constFind(date);
    if (goal == m_sessionGoals.constEnd())
        return std::nullopt;
    return goal->goal;
}

void CheckInTally::addSession(const QString& date, qint64 id, int goal)
{
    SessionGoal& last = m_sessionGoals[date];
    // A new date starts with id 0, so its first session is always taken; afterwards only an equal
    // or larger id replaces the goal.
    if (id >= last.id)
        last = SessionGoal{id, goal};
}
