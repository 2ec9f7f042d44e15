#pragma once

#include "model/ManualClock.h"
#include "store/Database.h"

#include <QTemporaryDir>

#include <memory>

// A store holding ten years of use, for benchmarks: 3,650 days ending today, each with
// 8 work sessions and about 8 check-ins (a few days have none, as on holidays), built
// in a fresh temporary folder in one transaction. The clock stands on the afternoon of
// the last day, which has its first check-ins and an open session.
class TenYearDatabase final {
public:
    explicit TenYearDatabase(int days = 3650);

    Database& database() { return *m_database; }
    ManualClock& clock() { return m_clock; }
    QString dataDirectory() const { return m_directory.path() + QStringLiteral("/.rest-beacon"); }
    int days() const { return m_days; }
    int recordCount() const { return m_records; }
    int sessionCount() const { return m_sessions; }

private:
    void fill();

    QTemporaryDir m_directory;
    ManualClock m_clock;
    std::unique_ptr<Database> m_database;
    int m_days;
    int m_records = 0;
    int m_sessions = 0;
};
