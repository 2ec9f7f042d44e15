/*
 * Fills a fresh store with a deterministic history of use. The constructor opens a Database in a
 * temporary folder on a ManualClock fixed at kToday. fill then writes every day's sessions and
 * check-ins, followed by a full set of settings, all within one transaction. Lcg decides which
 * days lack check-ins and which have the lower goal, so each run writes the same rows. m_records
 * and m_sessions count what was inserted.
 */
#include "TenYearDatabase.h"

#include "model/ConfigCodec.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

namespace {

// The fixed afternoon instant, in UTC, that both the clock and the last generated day use.
const QDateTime kToday(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC);

// A small deterministic generator, so every run measures the same history.
class Lcg {
public:
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The state's upper bits, reduced modulo bound, give 0 to bound - 1; bound must be
        // positive.
        return static_cast<int>((m_state >> 33) % static_cast<quint64>(bound));
    }

private:
    quint64 m_state = 0x5eed;
};

} // namespace

TenYearDatabase::TenYearDatabase(int days)
    : m_clock(kToday), m_database(std::make_unique<Database>(dataDirectory(), m_clock)), m_days(days)
{
    fill();
}

void TenYearDatabase::fill()
{
    SqliteConnection& connection = m_database->connection();
    // Every insert below shares this transaction, which is committed only at the end.
    SqliteTransaction transaction(connection);
    SqliteStatement record(connection, "INSERT INTO records (timestamp, date) VALUES (?, ?)");
    SqliteStatement session(
        connection, "INSERT INTO sessions (date, work_start, work_end, work_minutes, break_start, break_end, "
                    "break_minutes, break_actual_seconds, skipped, daily_goal) "
                    "VALUES (?, ?, ?, 60, ?, ?, 2, ?, ?, ?)");
    Lcg random;
    const QDate today = kToday.date();
    // back counts down, so dates run oldest first: with three days, back 2, 1, 0 gives today-2,
    // today-1 and today.
    for (int back = m_days - 1; back >= 0; --back) {
        const QDate date = today.addDays(-back);
        const QString key = date.toString(QStringLiteral("yyyy-MM-dd"));
        const bool isToday = back == 0;
        // One day in twenty-five without check-ins; otherwise 5 to 11, 8 on average.
        const int checkIns = isToday ? 3 : (random.next(25) == 0 ? 0 : 5 + random.next(7));
        const int sessions = isToday ? 4 : 8;
        const int goal = random.next(10) == 0 ? 6 : 8;
        for (int i = 0; i < sessions; ++i) {
            // Sessions start 65 minutes apart from 08:00: i = 3 starts at 11:15, and i = 7 at
            // 15:35.
            const QDateTime start(date, QTime(8, 0).addSecs(i * 65 * 60), Qt::UTC);
            // Today's last session is still open, so its end, break times and actual seconds stay
            // NULL.
            const bool open = isToday && i == sessions - 1;
            // Sessions beyond the day's check-in count are marked skipped with 0 actual break
            // seconds; a day with no check-ins has all 8 skipped.
            const bool skipped = i >= checkIns;
            session.reset();
            session.bindText(1, key);
            session.bindText(2, Database::instantText(start));
            session.bindOptionalText(3, open ? std::nullopt
                                             : std::optional(Database::instantText(start.addSecs(60 * 60))));
            session.bindOptionalText(4, open ? std::nullopt
                                             : std::optional(Database::instantText(start.addSecs(60 * 60))));
            // Work ends and the break starts at +60 minutes; the break ends at +62, matching the 2
            // break minutes and the 120 actual seconds.
            session.bindOptionalText(5, open ? std::nullopt
                                             : std::optional(Database::instantText(start.addSecs(62 * 60))));
            session.bindOptionalInt64(6, open ? std::nullopt : std::optional<qint64>(skipped ? 0 : 120));
            session.bindInt64(7, skipped ? 1 : 0);
            session.bindInt64(8, goal);
            session.run();
            ++m_sessions;
        }
        for (int i = 0; i < checkIns; ++i) {
            record.reset();
            record.bindText(
                1, Database::instantText(QDateTime(date, QTime(9, 2).addSecs(i * 65 * 60), Qt::UTC)));
            record.bindText(2, key);
            record.run();
            ++m_records;
        }
    }
    // Every setting present, as after the user has changed each one at some time.
    SqliteStatement setting(m_database->connection(),
                            "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
    // INSERT OR REPLACE overwrites any config row that the store already holds for the same key.
    for (const auto& [key, value] : ConfigCodec::encode(AppConfig())) {
        setting.reset();
        setting.bindText(1, key);
        setting.bindText(2, value);
        setting.run();
    }
    transaction.commit();
}
