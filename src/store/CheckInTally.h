#pragma once

#include "store/SqliteConnection.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>

// The check-ins of every day and the goal of each day's last session, kept in memory
// so the streaks need not count ten years of rows after every check-in. After the
// first full read only rows added since are read: check-ins and sessions are only ever
// inserted (with ever larger ids) or deleted, never moved to another day, and a
// deletion shows in the row counts and brings a full read. A session's goal changed in
// place is told with forget().
class CheckInTally final {
public:
    struct Day {
        int count = 0;
        std::optional<int> sessionGoal; // the goal of the day's last session, if any
    };

    // Every day with check-ins, oldest first, as the store holds them now; empty when
    // the store cannot be read.
    const std::map<QString, Day>& read(const SqliteConnection& connection);
    // The next read reads everything again.
    void forget() { m_version.reset(); }
    // The goal of a day's last session as of the last read, also for a day without check-ins.
    std::optional<int> sessionGoal(const QString& date) const;

private:
    struct TableState {
        qint64 rows = 0;
        qint64 maxId = 0;
    };
    struct SessionGoal {
        qint64 id = 0;
        int goal = 0;
    };

    bool readTableStates(const SqliteConnection& connection, TableState& records, TableState& sessions) const;
    bool readAll(const SqliteConnection& connection);
    // Reads the rows added since the last read; false when rows went missing too.
    bool readAdded(const SqliteConnection& connection, const TableState& records, const TableState& sessions);
    void addSession(const QString& date, qint64 id, int goal);

    std::map<QString, Day> m_days;
    QHash<QString, SessionGoal> m_sessionGoals;
    TableState m_records;
    TableState m_sessions;
    std::optional<qint64> m_version; // the connection's change count at the last read
};
