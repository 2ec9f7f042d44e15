#include "store/Database.h"

#include "model/BuildInfo.h"
#include "model/Clock.h"
#include "model/L.h"
#include "model/Probe.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <utility>

namespace {

// Each statement is IF NOT EXISTS, so an existing store keeps its tables and rows, and
// gains indexes added later.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    timestamp TEXT NOT NULL,
    date TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_records_date ON records(date);
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    date TEXT NOT NULL,
    work_start TEXT NOT NULL,
    work_end TEXT,
    work_minutes INTEGER NOT NULL,
    break_start TEXT,
    break_end TEXT,
    break_minutes INTEGER NOT NULL,
    break_actual_seconds INTEGER,
    skipped INTEGER NOT NULL DEFAULT 0,
    daily_goal INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_sessions_date ON sessions(date);
CREATE INDEX IF NOT EXISTS idx_sessions_date_goal ON sessions(date, id, daily_goal);
CREATE TABLE IF NOT EXISTS config (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

struct DefaultRow {
    const char* key;
    const char* value;
};

// Rows a fresh store starts with; other settings take their record defaults until the
// first save.
const DefaultRow kDefaultRows[] = {
    {"work_minutes", "60"},
    {"break_seconds", "120"},
    {"eye_care_mode", "0"},
    {"saved_work_minutes", "60"},
    {"saved_break_seconds", "120"},
    {"saved_break_confirm", "1"},
    {"daily_goal", "8"},
    {"reminders", "[]"},
    {"sound_enabled", "1"},
    {"break_detect_sound", "0"},
    {"break_position", "menu_window"},
    {"break_confirm", "1"},
    {"alert_sound", "Glass"},
    {"alert_sound_repeat_count", "1"},
    {"break_detect_sound_name", "Tink"},
    {"language", "system"},
    {"appearance", "system"},
    {"quiet_hours", "[]"},
    {"work_days", "[2,3,4,5,6]"},
    {"onboarding_completed", "0"},
};

// SQLite's companions of a store file: the write-ahead log, its index and the rollback
// journal. A store moved aside takes them along, or its log would be replayed into the
// fresh store that takes its place.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Results that say the store is in use or the machine is short of something for the
// moment, not that the file is damaged; or that the read-only check cannot finish a
// journal that an ordinary open rolls back.
bool isPassing(int result)
{
    switch (result & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

// Only whole minutes are stored; anything under a minute counts as one.
int breakMinutesFor(int breakSeconds)
{
    return breakSeconds < 60 ? 1 : breakSeconds / 60;
}

} // namespace

Database::Database(const QString& dataDirectory, Clock& clock, Probe* probe)
    : m_clock(clock), m_probe(probe), m_dataDirectory(dataDirectory), m_lockWait(clock, kBusyTimeout)
{
    m_lockWait.setGaveUpHandler([this] { noteLockMet(); });
    open();
}

Database::~Database()
{
    if (m_retryTimer != 0)
        m_clock.cancel(m_retryTimer);
}

QString Database::defaultDataDirectory(const BuildInfo& build)
{
    QString directory = QDir::homePath() + QStringLiteral("/.rest-beacon");
    if (build.isDevelopment())
        directory += QStringLiteral("-dev");
    return directory;
}

QString Database::dayKey(const QDateTime& instant)
{
    return instant.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Database::instantText(const QDateTime& instant)
{
    // Qt::ISODate leaves out the milliseconds and writes UTC as "Z".
    return instant.toUTC().toString(Qt::ISODate);
}

QDateTime Database::now() const
{
    return m_clock.now();
}

QString Database::today() const
{
    return dayKey(now());
}

void Database::open()
{
    // The history is personal: the folder is created readable by its owner only. A
    // folder that already exists is left as the user set it up.
    const QFileInfo info(m_dataDirectory);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QDir().mkdir(m_dataDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    m_dbPath = m_dataDirectory + QStringLiteral("/data.db");
    switch (openAndCheck()) {
    case OpenOutcome::unavailable:
        return;
    case OpenOutcome::damaged:
        if (!setDamagedStoreAside() || m_connection.open(m_dbPath) != SQLITE_OK)
            return;
        m_lockWait.attach(m_connection);
        break;
    case OpenOutcome::sound:
        break;
    }
    // A lock met here refuses writes; whether reads are refused too, the first read says.
    m_writeAheadLog = useWriteAheadLog();
    m_writing = true;
    {
        // One transaction: a fresh store gets its schema and default rows all at once.
        SqliteTransaction transaction(m_connection);
        if (createTables())
            transaction.commit();
    }
    m_writing = false;
}

Database::OpenOutcome Database::openAndCheck()
{
    const QFileInfo store(m_dbPath);
    if (!store.exists()) {
        if (m_connection.open(m_dbPath) != SQLITE_OK)
            return OpenOutcome::unavailable;
        m_lockWait.attach(m_connection);
        return OpenOutcome::sound;
    }
    // A folder or a device where the store belongs is no store, and SQLite must not be
    // left to guess at it.
    if (!store.isFile())
        return OpenOutcome::damaged;

    // The check reads through a read-only connection: until the store has passed, nothing
    // may write to it, not even SQLite folding a leftover log into it.
    QStringList findings;
    bool passing = false;
    SqliteConnection reader;
    const int opened = reader.open(m_dbPath, SqliteConnection::Access::readOnly);
    if (opened != SQLITE_OK) {
        passing = isPassing(opened);
        findings.append(QString::fromUtf8(sqlite3_errstr(opened)));
    } else {
        m_lockWait.attach(reader);
        // Reading the header and every page's structure finds a file that is no database,
        // a truncated one and damaged pages.
        SqliteStatement check(reader, "PRAGMA quick_check");
        int result = check.prepareResult();
        if (check.isValid()) {
            while ((result = check.step()) == SQLITE_ROW)
                findings.append(check.columnText(0));
        }
        if (result != SQLITE_OK && result != SQLITE_DONE) {
            passing = isPassing(result);
            findings.append(reader.errorMessage());
        }
    }
    reader.close();
    // A store busy elsewhere is not damaged: it opens, and its writes wait their turn.
    if (passing || findings == QStringList{QStringLiteral("ok")}) {
        if (m_connection.open(m_dbPath) != SQLITE_OK)
            return OpenOutcome::unavailable;
        m_lockWait.attach(m_connection);
        return OpenOutcome::sound;
    }
    if (m_probe) {
        m_probe->log([&] {
            return QStringLiteral("store damaged: ") + findings.mid(0, 3).join(QStringLiteral("; "));
        });
    }
    return OpenOutcome::damaged;
}

bool Database::setDamagedStoreAside()
{
    const QString stamp = QLocale::c().toString(now().toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = m_dataDirectory + QStringLiteral("/data-damaged-") + stamp;
    const auto taken = [](const QString& path) {
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return true;
        for (const char* suffix : kCompanionSuffixes) {
            if (QFileInfo::exists(path + QLatin1String(suffix)))
                return true;
        }
        return false;
    };
    QString target = base + QStringLiteral(".db");
    for (int n = 2; taken(target); ++n)
        target = base + u'-' + QString::number(n) + QStringLiteral(".db");

    // The companions first: a store file moved without its log would leave the log to be
    // replayed into the fresh store.
    QDir directory;
    for (const char* suffix : kCompanionSuffixes) {
        const QString companion = m_dbPath + QLatin1String(suffix);
        if (QFileInfo(companion).exists() && !directory.rename(companion, target + QLatin1String(suffix)))
            return false;
    }
    if (!directory.rename(m_dbPath, target))
        return false;
    m_damagedStorePath = target;
    if (m_probe)
        m_probe->log([&] { return QStringLiteral("store set aside: ") + target; });
    return true;
}

bool Database::createTables()
{
    if (m_connection.exec(kSchema) != SQLITE_OK)
        return false;
    SqliteStatement insert(m_connection, "INSERT OR IGNORE INTO config (key, value) VALUES (?, ?)");
    for (const DefaultRow& row : kDefaultRows) {
        insert.reset();
        insert.bindText(1, QString::fromLatin1(row.key));
        insert.bindText(2, QString::fromLatin1(row.value));
        if (insert.run() != SQLITE_DONE)
            return false;
    }
    return true;
}

std::optional<qint64> Database::startSession(int workMinutes, int breakSeconds, int dailyGoal,
                                             const std::optional<QDateTime>& startedAt)
{
    return openSessionRow(
        [=](SessionSettings& settings) {
            settings = {workMinutes, breakSeconds, dailyGoal};
            return SQLITE_OK;
        },
        startedAt.value_or(now()));
}

std::optional<qint64> Database::startSessionOnStoredSettings(const std::optional<QDateTime>& startedAt)
{
    return openSessionRow(
        [this](SessionSettings& settings) {
            ConfigRows rows;
            if (const int result = readConfigRows(rows); result != SQLITE_DONE)
                return result;
            const AppConfig config = ConfigCodec::decode(rows + m_keptConfig);
            settings = {static_cast<int>(config.workMinutes), static_cast<int>(config.breakSeconds),
                        static_cast<int>(config.dailyGoal)};
            return SQLITE_OK;
        },
        startedAt.value_or(now()));
}

std::optional<qint64> Database::openSessionRow(std::function<int(SessionSettings&)> settings,
                                               const QDateTime& start)
{
    const qint64 provisionalId = m_nextProvisionalId--;
    const WriteOutcome outcome = submit("startSession", WriteKind::session, provisionalId, [=, this] {
        // The settings read and the row written see the store at one moment.
        SqliteTransaction transaction(m_connection, SqliteTransaction::Mode::immediate);
        if (!transaction.isActive())
            return transaction.beginResult();
        SessionSettings given;
        if (const int result = settings(given); result != SQLITE_OK)
            return result;
        SqliteStatement insert(
            m_connection, "INSERT INTO sessions (date, work_start, work_minutes, break_minutes, daily_goal) "
                          "VALUES (?, ?, ?, ?, ?)");
        insert.bindText(1, dayKey(start));
        insert.bindText(2, instantText(start));
        insert.bindInt64(3, given.workMinutes);
        insert.bindInt64(4, breakMinutesFor(given.breakSeconds));
        insert.bindInt64(5, given.dailyGoal);
        if (const int result = insert.run(); result != SQLITE_DONE)
            return result;
        // The last row id is only ours when our insert went in; after a failure it would
        // name an older session.
        const qint64 id = m_connection.lastInsertRowId();
        const int committed = transaction.commit();
        if (committed == SQLITE_OK)
            m_storedSessionIds.insert(provisionalId, id);
        return committed;
    });
    switch (outcome) {
    case WriteOutcome::written:
        return m_storedSessionIds.take(provisionalId);
    case WriteOutcome::kept:
        return provisionalId;
    case WriteOutcome::lost:
        break;
    }
    return std::nullopt;
}

// An end is never written before its start, even when the wall clock was set back in
// between (instants in one text form compare as texts).
void Database::endWorkBy(qint64 sessionId, const QDateTime& latest)
{
    writeSessionInstant(
        "endWorkBy", sessionId, latest,
        "UPDATE sessions SET work_end = MAX(work_start, MIN(COALESCE(work_end, ?1), ?1)) WHERE id = ?2");
}

void Database::startWorkBy(qint64 sessionId, const QDateTime& earliest)
{
    writeSessionInstant(
        "startWorkBy", sessionId, earliest,
        "UPDATE sessions SET work_start = MAX(work_start, MIN(COALESCE(work_end, ?1), ?1)) WHERE id = ?2");
}

void Database::writeSessionInstant(const char* operation, qint64 sessionId, const QDateTime& instant,
                                   const char* update)
{
    submit(operation, WriteKind::session, sessionId,
           [this, sessionId, instant = instantText(instant), update] {
               const auto stored = storedSessionId(sessionId);
               if (!stored)
                   return kNothingToDo;
               SqliteStatement statement(m_connection, update);
               statement.bindText(1, instant);
               statement.bindInt64(2, *stored);
               return statement.run();
           });
}

void Database::closeTodayOrphanSessions()
{
    const QDateTime end = now();
    submit("closeTodayOrphanSessions", WriteKind::other, std::nullopt,
           [this, end = instantText(end), day = dayKey(end)] {
               SqliteStatement update(
                   m_connection,
                   "UPDATE sessions SET work_end = MAX(work_start, ?) WHERE date = ? AND work_end IS NULL");
               update.bindText(1, end);
               update.bindText(2, day);
               return update.run();
           });
}

void Database::closeEarlierOpenSessions(const QString& today)
{
    submit("closeEarlierOpenSessions", WriteKind::other, std::nullopt, [this, today] {
        SqliteStatement update(
            m_connection, "UPDATE sessions SET work_end = work_start WHERE date < ? AND work_end IS NULL");
        update.bindText(1, today);
        return update.run();
    });
}

void Database::setDayGoal(const QString& day, int goal)
{
    submit("setDayGoal", WriteKind::settings, std::nullopt, [this, day, goal] {
        SqliteStatement update(m_connection, "UPDATE sessions SET daily_goal = ? "
                                             "WHERE id = (SELECT MAX(id) FROM sessions WHERE date = ?)");
        update.bindInt64(1, goal);
        update.bindText(2, day);
        const int result = update.run();
        // A goal changed in place is not among the rows the streaks' tally reads as added.
        m_checkInTally.forget();
        return result;
    });
}

void Database::startSessionBreak(qint64 sessionId)
{
    submit("startSessionBreak", WriteKind::session, sessionId, [this, sessionId, start = instantText(now())] {
        const auto stored = storedSessionId(sessionId);
        if (!stored)
            return kNothingToDo;
        SqliteStatement update(m_connection, "UPDATE sessions SET break_start = ? WHERE id = ?");
        update.bindText(1, start);
        update.bindInt64(2, *stored);
        return update.run();
    });
}

void Database::endSessionBreak(qint64 sessionId, std::optional<int> actualSeconds, bool skipped)
{
    submit("endSessionBreak", WriteKind::session, sessionId,
           [this, sessionId, actualSeconds, skipped, end = instantText(now())] {
               const auto stored = storedSessionId(sessionId);
               if (!stored)
                   return kNothingToDo;
               SqliteStatement update(m_connection,
                                      "UPDATE sessions SET break_end = MAX(COALESCE(break_start, ''), ?), "
                                      "break_actual_seconds = ?, "
                                      "skipped = ? WHERE id = ?");
               update.bindText(1, end);
               update.bindOptionalInt64(2, actualSeconds);
               update.bindInt64(3, skipped ? 1 : 0);
               update.bindInt64(4, *stored);
               return update.run();
           });
}

void Database::dropBreakEndAfter(qint64 sessionId, const QDateTime& givenUpAt)
{
    writeSessionInstant(
        "dropBreakEndAfter", sessionId, givenUpAt,
        "UPDATE sessions SET break_end = NULL, break_actual_seconds = NULL WHERE id = ?2 AND break_end > ?1");
}

void Database::addRecord()
{
    const QDateTime instant = now();
    const QString date = dayKey(instant);
    // Counted at once, and out of the pending count the moment its row goes in (or is lost).
    countPendingCheckIn(date, 1);
    submit(
        "addRecord", WriteKind::checkIn, std::nullopt,
        [this, date, timestamp = instantText(instant)] {
            SqliteStatement insert(m_connection, "INSERT INTO records (timestamp, date) VALUES (?, ?)");
            insert.bindText(1, timestamp);
            insert.bindText(2, date);
            const int result = insert.run();
            if (result == SQLITE_DONE)
                countPendingCheckIn(date, -1);
            return result;
        },
        [this, date] { countPendingCheckIn(date, -1); });
}

// A null `parameter` means the statement takes none.
int Database::countQuery(const char* sql, const QString& parameter) const
{
    SqliteStatement query(m_connection, sql);
    if (!parameter.isNull())
        query.bindText(1, parameter);
    return query.next() ? query.columnInt(0) : 0;
}

int Database::totalRecordCount() const
{
    int pending = 0;
    for (const int count : m_pendingCheckIns)
        pending += count;
    return countQuery("SELECT COUNT(*) FROM records", QString()) + pending;
}

Database::ChangeOutcome Database::deleteAllRecords()
{
    // Check-ins kept for later go first, or they would come back after the reset.
    return changeAfterKeptWrites("deleteAllRecords", [this] {
        // Both tables or neither: half a reset would leave sessions without their check-ins.
        SqliteTransaction transaction(m_connection);
        if (!transaction.isActive())
            return transaction.beginResult();
        for (const char* sql : {"DELETE FROM records", "DELETE FROM sessions"}) {
            if (const int deleted = m_connection.exec(sql); deleted != SQLITE_OK)
                return deleted;
        }
        return transaction.commit();
    });
}

Database::ChangeOutcome Database::changeOutcome(int result)
{
    const int primary = result & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_DONE)
        return ChangeOutcome::written;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return ChangeOutcome::heldElsewhere;
    return ChangeOutcome::unwritable;
}

QString Database::refusalText(ChangeOutcome outcome, const QString& dataFile)
{
    const QString file = QDir::toNativeSeparators(dataFile);
    switch (outcome) {
    case ChangeOutcome::written:
        break;
    case ChangeOutcome::heldElsewhere:
        return L::pick(QStringLiteral("另一个程序正占用着数据文件：\n%1\n关掉那个程序后再试一次。"),
                       QStringLiteral("Another program is holding the data file:\n%1\nClose that "
                                      "program, then try again."))
            .arg(file);
    case ChangeOutcome::unwritable:
        return L::pick(QStringLiteral("数据文件写不进去（磁盘已满或文件夹只读？）：\n%1"),
                       QStringLiteral("The data file can't be written (disk full or folder read-only?):\n%1"))
            .arg(file);
    }
    return {};
}

void Database::setOnboardingCompleted(bool completed)
{
    submit("setOnboardingCompleted", WriteKind::settings, std::nullopt, [this, completed] {
        return writeConfigValue("onboarding_completed",
                                completed ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

int Database::recordCount(const QString& on) const
{
    return countQuery("SELECT COUNT(*) FROM records WHERE date = ?", on) + m_pendingCheckIns.value(on);
}

int Database::distinctRecordDayCount() const
{
    int days = countQuery("SELECT COUNT(DISTINCT date) FROM records", QString());
    for (auto pending = m_pendingCheckIns.cbegin(); pending != m_pendingCheckIns.cend(); ++pending) {
        if (countQuery("SELECT COUNT(*) FROM records WHERE date = ?", pending.key()) == 0)
            ++days;
    }
    return days;
}

int Database::writeConfigValue(const char* key, const QString& value)
{
    SqliteStatement write(m_connection, "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
    write.bindText(1, QString::fromLatin1(key));
    write.bindText(2, value);
    return write.run();
}
