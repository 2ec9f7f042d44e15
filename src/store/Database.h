#pragma once

#include "model/AppConfig.h"
#include "model/Clock.h"
#include "model/ConfigCodec.h"
#include "store/CheckInTally.h"
#include "store/DataExporter.h"
#include "store/DayValue.h"
#include "store/Expected.h"
#include "store/LockWait.h"
#include "store/SqliteConnection.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <QHash>
#include <QMap>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

struct BuildInfo;
class Probe;

// The one owner of the SQLite store: check-ins (`records`), work sessions (`sessions`)
// and key/value settings (`config`), plus the statistics read from them.
//
// Everything runs on the main thread. Failures are quiet by design: a failed query gives
// its neutral result (0, empty, -1 or a series of zeros), so the application keeps
// running on what it has. What reaches the user through the program's notices: a damaged
// store set aside at opening (damagedStorePath), every change of the store's state
// (setStoreStateHandler), and writes still unwritten when the program ends
// (setUnwrittenAtQuitHandler). The changes a user asks for (the resets, import and export)
// say how they went, so that nothing is shown as done that was not.
//
// Writes of check-ins, sessions, settings, the countdown and the onboarding flag that
// another program's lock refuses are kept, each with its own instants and ids, and
// written in their order once the store is free: tried again without waiting, first after
// kRetryInterval and less often the longer the store stays held, at once when a new write
// comes, and a last time, waiting once, by finishPendingWrites(). A session
// started while its row is kept gets a provisional (negative) id that its later writes
// use like a stored one. Check-ins kept count in the check-in statistics from the
// moment they are made, and in the table once written, never in both; so do kept
// settings, which loadConfig() reads over the stored ones. The work minutes and skips of
// kept session writes count once written (setStoreSettledHandler).
// A read or a statement preparation that meets the lock counts as the store held, like a
// write. Writes that fail for another reason (a full disk) are lost, kept ones included,
// and said so.
//
// Members are implemented by concern: Database.cpp (opening, schema, sessions,
// records), DatabasePendingWrites.cpp (writes kept while the store is held elsewhere),
// DatabaseConfig.cpp (settings rows, the persisted countdown) and
// DatabaseStatistics.cpp (the statistics queries).
class Database final {
public:
    // The countdown saved across a restart.
    struct SavedTimerState {
        QString phase; // empty when nothing was saved
        std::optional<QDateTime> targetTime;
        std::optional<qint64> pausedRemaining;
        QString saveDate; // the day key of the save; empty when there is none
        friend bool operator==(const SavedTimerState&, const SavedTimerState&) = default;
    };

    // Goal-met days since the start of a period, and the days of the period so far
    // (today included).
    struct CompletionRate {
        int metDays = 0;
        int daysPassed = 0;
        friend bool operator==(const CompletionRate&, const CompletionRate&) = default;
    };

    // A day with the most check-ins; an empty date and 0 when there are none.
    struct BestDay {
        QString date;
        int count = 0;
        friend bool operator==(const BestDay&, const BestDay&) = default;
    };

    // How long a statement waits for a lock held by another connection (a backup tool,
    // the sqlite3 shell) before its write is given up. Steps that meet the lock again
    // right after do not wait once more (LockWait).
    static constexpr std::chrono::milliseconds kBusyTimeout{3000};
    // Writes kept while another program holds the store are tried again after
    // kRetryInterval, then after twice as long each time, up to kLongestRetryInterval: a
    // store held for hours costs next to nothing. A new write tries at once.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};
    static constexpr std::chrono::milliseconds kLongestRetryInterval{30000};

    // How a change the user asked for went. Only `written` changed anything: a change
    // another program's lock refuses is not kept for later, as the user is told at once.
    enum class ChangeOutcome {
        written,
        heldElsewhere, // another program holds the store; nothing was changed
        unwritable,    // the disk is full, the folder read-only, the file gone; nothing was changed
    };

    // What the store takes at the moment.
    enum class StoreState {
        writable,
        heldElsewhere, // another program holds it locked: writes are kept for later
        unwritable,    // the disk is full, the folder read-only, the file gone
    };

    // Writes not saved, in the user's terms: check-ins, work sessions (each counted once,
    // however many of its steps), the settings and the countdown.
    struct UnsavedWork {
        int checkIns = 0;
        int sessions = 0;
        bool settings = false;
        bool countdown = false;
        bool isEmpty() const { return checkIns == 0 && sessions == 0 && !settings && !countdown; }
        friend bool operator==(const UnsavedWork&, const UnsavedWork&) = default;
    };

    // Opens (creating when missing) "data.db" in `dataDirectory`; the clock gives every
    // instant and day key written or asked about, times the retries of kept writes and
    // measures the waits for another program's lock.
    // The clock (and the probe, which traces failed writes) must outlive the database.
    //
    // A store that cannot be opened or fails SQLite's quick check is never written: it is
    // moved aside, with its -wal and -shm, as "data-damaged-<local yyyyMMdd-HHmmss>.db"
    // ("-2", "-3", ... before ".db" when taken) and a fresh store starts in its place.
    // When it cannot be moved, the store stays closed and the program runs on defaults.
    Database(const QString& dataDirectory, Clock& clock, Probe* probe = nullptr);
    ~Database();

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // "$HOME/.rest-beacon", with "-dev" appended for a development build.
    static QString defaultDataDirectory(const BuildInfo& build);

    // The local calendar date of an instant as "yyyy-MM-dd".
    static QString dayKey(const QDateTime& instant);
    // An instant as ISO 8601 in UTC with whole seconds, e.g. "2025-03-14T09:26:53Z".
    static QString instantText(const QDateTime& instant);

    QString dataDirectory() const { return m_dataDirectory; }
    QString dbPath() const { return m_dbPath; }
    bool isOpen() const { return m_connection.isOpen(); }
    // Where a damaged store was moved at opening; empty when the store was sound.
    QString damagedStorePath() const { return m_damagedStorePath; }

    StoreState storeState() const { return m_state; }
    // Whether the store was last found held by a read (or a preparation) that met the lock:
    // then nothing can be read from it either.
    bool isUnreadable() const { return m_state == StoreState::heldElsewhere && m_unreadable; }
    // Called once for every change of the state, with the writes lost on the way (kept
    // writes refused for another reason once the lock went, or a write that just failed).
    // Reads and writes made before a handler is set are told at the first change after.
    void setStoreStateHandler(std::function<void(StoreState state, const UnsavedWork& lost)> handler);

    // Writes kept because another program holds the store.
    int pendingWriteCount() const { return static_cast<int>(m_pending.size()); }
    // Called, from the retry timer or a later step, when the store takes statements again
    // after it was held (the kept writes have all gone in, or were lost and said so), and
    // when it becomes writable again after it was not.
    void setStoreSettledHandler(std::function<void()> handler);
    // The program is ending: changes of the state are no longer told, so the writes of the
    // end and their last try (below) are said once, together.
    void beginLastWrites();
    // The last try before the program ends: kept writes are written, waiting for the lock
    // once (kBusyTimeout at most, and not again right after a write has waited that long
    // for it; not at all for countdown saves that lose nothing when refused, as told at
    // saveTimerState()). What stays unwritten is reported to the handler below and given up.
    // True when nothing is left.
    bool finishPendingWrites();
    void setUnwrittenAtQuitHandler(std::function<void(const UnsavedWork& unwritten)> handler);
    const Clock& clock() const { return m_clock; }
    // For members implemented in other source files (export and import).
    SqliteConnection& connection() { return m_connection; }
    const SqliteConnection& connection() const { return m_connection; }

    // --- Work sessions ---

    // Opens a session row for a work period starting now (or at `startedAt`, a start
    // learned late); its id (provisional while the row is kept for later), or nothing when
    // the row could not be written.
    std::optional<qint64> startSession(int workMinutes, int breakSeconds, int dailyGoal,
                                       const std::optional<QDateTime>& startedAt = std::nullopt);
    // The same for a work period begun while the stored settings could not be read: the
    // row takes its lengths and the day's goal from the stored settings (with those kept
    // for writing over them) as it is written, however much later that is.
    std::optional<qint64>
    startSessionOnStoredSettings(const std::optional<QDateTime>& startedAt = std::nullopt);
    // Ends the work part of a session no later than `latest`: an open one ends then, one
    // that ended later is cut back to it, and none ends before its start.
    void endWorkBy(qint64 sessionId, const QDateTime& latest);
    // Starts the work part of a session no earlier than `earliest`: its start moves on to
    // it, never past the work part's end.
    void startWorkBy(qint64 sessionId, const QDateTime& earliest);
    // Closes the work part of today's sessions left open (a previous run that ended
    // without closing them).
    void closeTodayOrphanSessions();
    // Gives open sessions of days before `today` a work part of zero length.
    void closeEarlierOpenSessions(const QString& today);
    // The goal in force for `day` is `goal` now: written to the day's last session, whose goal
    // the streaks take for the day once it is over. Nothing for a day without a session.
    void setDayGoal(const QString& day, int goal);
    void startSessionBreak(qint64 sessionId);
    // Records how a break ended: its measured seconds (absent when not measured) and
    // whether it was skipped.
    void endSessionBreak(qint64 sessionId, std::optional<int> actualSeconds, bool skipped);
    // A break that ended after `givenUpAt` was given up then, and keeps no end: its end and
    // measured seconds are cleared.
    void dropBreakEndAfter(qint64 sessionId, const QDateTime& givenUpAt);

    // --- Check-ins and small operations ---

    void addRecord();
    int totalRecordCount() const;
    // Deletes every check-in and session; settings stay. Writes kept for later go in
    // first, so nothing kept comes back afterwards; while they cannot, nothing is deleted.
    [[nodiscard]] ChangeOutcome deleteAllRecords();
    void setOnboardingCompleted(bool completed);
    int recordCount(const QString& on) const;
    int distinctRecordDayCount() const;

    // --- Settings, persisted countdown and onboarding flag ---

    // The stored settings over the record's defaults, numbers kept in their ranges (with
    // settings kept for writing read over them); nothing when the rows of an open store
    // cannot be read (another program holds it): defaults never pass for the user's. The
    // interface language is the caller's to set.
    std::optional<AppConfig> loadConfig() const;
    // What a save's `stored` settings are: the rows as read, or the defaults a start ran on
    // while another program kept the rows from being read.
    enum class SavedOver { readRows, unreadDefaults };
    // Writes the settings of `config` that differ from `stored` (what the store holds), in
    // one transaction (all rows or none), so rows never read are never overwritten. Over
    // read rows, the legacy break-minutes row gives way to its successor; over unread
    // defaults it stays, as the break length in `config` may be only the default's. False
    // when nothing was stored nor kept for later.
    bool saveConfig(const AppConfig& stored, const AppConfig& config,
                    SavedOver savedOver = SavedOver::readRows);
    // Deletes every configuration row (the countdown and the onboarding flag included)
    // and writes the default rows again; after the writes kept for later, as above.
    [[nodiscard]] ChangeOutcome resetConfig();

    // What the user is told when a change they asked for was refused: which data file,
    // and why, in both languages.
    static QString refusalText(ChangeOutcome outcome, const QString& dataFile);

    // Whether the setup guide was finished; nothing when the flag of an open store cannot
    // be read.
    std::optional<bool> onboardingCompleted() const;
    // Saves the countdown together with today's day key. A save of what the file held as
    // last read or written, or of one the next start takes up alike (below), is written all
    // the same (another program may have changed the rows), but at quit it is not worth a
    // wait for the lock, nor reported as unsaved when the lock keeps it out. Nor is a kept
    // countdown that a later save overwrites: the newest one says what would be lost.
    void saveTimerState(const QString& phase, std::optional<QDateTime> targetTime,
                        std::optional<qint64> pausedRemaining);
    // Whether a start takes up the countdown on file (first) and a new save (second) alike:
    // the store writes the countdowns, the engine knows what a start makes of them.
    void setCountdownsAlike(
        std::function<bool(const SavedTimerState& onFile, const SavedTimerState& saved)> alike);
    // The saved countdown, with its day; nothing when the rows of an open store cannot be
    // read (another program holds it).
    std::optional<SavedTimerState> readTimerState() const;
    void clearTimerState();

    // --- Statistics ---

    int todayCount() const;
    int todaySkipCount() const;
    // Work minutes are summed in 64 bits: imported sessions may carry any 32-bit length.
    qint64 todayWorkMinutes() const;
    qint64 workMinutesForDate(const QString& date) const;
    // Current and longest run of goal-met days. A day's goal is that of its last
    // session, else `goal`; today's is `todayGoal` when given, as the goal in force may
    // have changed since today's last session began. Days without check-ins neither
    // extend nor break a run, and today not yet met does not end the current one.
    int streakDays(int goal, std::optional<int> todayGoal = std::nullopt) const;
    // The longest run as it would be without the check-ins of `leavingOut` (a count by day).
    int maxStreakDays(int goal, std::optional<int> todayGoal = std::nullopt,
                      const QHash<QString, int>& leavingOut = {}) const;
    // Whole days since the newest day with at least `goal` check-ins; -1 when none.
    int daysSinceLastGoal(int goal) const;
    DaySeries recent7DaysCounts() const;
    DaySeries last30DaysCounts() const;
    DaySeries recent7DaysCountsEndingOn(const QDateTime& reference) const;
    DaySeries rangeWorkMinutes(int days) const;
    CompletionRate weekCompletionRate(int goal) const;
    CompletionRate monthCompletionRate(int goal) const;
    BestDay bestDayCount() const;
    std::optional<QString> firstRecordDate() const;

    // --- Export and import (DatabaseTransfer.cpp) ---

    // What an import did, and where the store was copied before it.
    struct ImportSummary {
        qint64 recordsAdded = 0;
        qint64 recordsSkipped = 0;
        qint64 sessionsAdded = 0;
        qint64 sessionsSkipped = 0;
        qint64 rejected = 0; // check-ins and sessions left out for an unusable date
        bool configApplied = false;
        QString backupPath;
        friend bool operator==(const ImportSummary&, const ImportSummary&) = default;
    };

    // Why an import stopped; the store then holds exactly what it held before.
    struct ImportError {
        enum class Kind { unsupportedVersion, malformed, backupFailed, writeFailed, heldElsewhere };
        Kind kind = Kind::malformed;
        int version = 0;       // the file's version, for unsupportedVersion
        QString heldFile = {}; // the data file another program holds, for heldElsewhere
        QString description() const;
        friend bool operator==(const ImportError&, const ImportError&) = default;
    };

    // Why an export could not be read.
    struct ExportError {
        enum class Kind { unreadable, heldElsewhere };
        Kind kind = Kind::unreadable;
        QString heldFile = {}; // the data file another program holds, for heldElsewhere
        QString description() const;
        friend bool operator==(const ExportError&, const ExportError&) = default;
    };

    // Every check-in, session and configuration row (the running countdown left out)
    // as the export object, after the writes kept for later: an export never lacks what
    // the program shows. Fails when a table cannot be read in full, or while kept writes
    // cannot go in, rather than give a file that silently lacks part of the history.
    Expected<QJsonObject, ExportError> exportAllData();
    // Merges an export object into the store after a backup, in one transaction: rows
    // already present are skipped copy for copy, settings pass the settings table's
    // checks. On any failure nothing is written.
    Expected<ImportSummary, ImportError> importData(const QJsonObject& data, bool includeConfig);
    // Copies the whole store to "backups/data-<local yyyyMMdd-HHmmss>.db" beside it
    // ("-2", "-3", ... before ".db" when taken); its full path.
    Expected<QString, ImportError> backupDatabase();

private:
    enum class OpenOutcome { sound, damaged, unavailable };
    enum class WriteOutcome { written, kept, lost };
    // What a write is to the user, for saying what was not saved. A countdown copy saves
    // what the file already holds (or what a start takes up alike), or is overwritten by a
    // later countdown kept behind it: refused, it loses nothing.
    enum class WriteKind { checkIn, session, settings, countdown, countdownCopy, other };

    // A write with its values bound in: `run` gives SQLite's result (kNothingToDo when it
    // finds nothing to write); `dropped` undoes what was counted for it when it is lost.
    struct PendingWrite {
        const char* operation;
        WriteKind kind;
        std::optional<qint64> sessionId;
        std::function<int()> run;
        std::function<void()> dropped;
    };
    // A step of a session whose start was lost: neither written nor failed.
    static constexpr int kNothingToDo = -1;

    void open();
    OpenOutcome openAndCheck();
    bool setDamagedStoreAside();
    // Every write reports its result here, and whether it changed any row.
    void noteWrite(const char* operation, int result, bool changedRows = true);
    // A statement gave up on another program's lock.
    void noteLockMet();
    void setState(StoreState state);
    // Tells the state handler of a change not yet told.
    void tellState();
    // Tells the settled handler when the store took statements again.
    void settle();
    // Puts the file in write-ahead-log mode, so that readers never hold up a write; false
    // while another program's lock keeps it on a rollback journal.
    bool useWriteAheadLog();
    // Counts a write not saved; a session's steps count once, by the ids in `sessions`.
    static void addUnsaved(UnsavedWork& work, std::set<qint64>& sessions, const PendingWrite& write);
    // Writes now, or behind the writes already kept; a write the lock refuses is kept.
    WriteOutcome submit(const char* operation, WriteKind kind, std::optional<qint64> sessionId,
                        std::function<int()> run, std::function<void()> dropped = {});
    // Writes kept writes in order while the store takes them; true when none is left.
    bool writePending();
    // Before a change the user asked for: the kept writes, at once, with the store's state
    // updated. False while the store still holds them back.
    bool writeKeptFirst();
    // After it: its result counted in the store's state like any write's.
    ChangeOutcome noteChange(const char* operation, int result);
    // A change the user asked for, made after the kept writes (refused while they are held
    // back): `change` gives SQLite's result.
    ChangeOutcome changeAfterKeptWrites(const char* operation, const std::function<int()>& change);
    static ChangeOutcome changeOutcome(int result);
    void retryPending();
    void scheduleRetry();
    // The kept writes have all gone in (or were lost for another reason than the lock).
    void keptWritesDone();
    // A new countdown write is coming: the countdowns kept before it lose nothing if refused.
    void supersedeKeptCountdown();
    // The stored id of a session; nothing when its row was never written.
    std::optional<qint64> storedSessionId(qint64 sessionId) const;
    void countPendingCheckIn(const QString& date, int change);
    // The stored check-ins per day, with those kept for writing counted in.
    const std::map<QString, CheckInTally::Day>& checkInDays() const;
    bool createTables();
    QDateTime now() const;
    QString today() const;

    int countQuery(const char* sql, const QString& parameter) const;
    DaySeries recordCountSeries(const QDate& reference, int days, bool bounded) const;
    CompletionRate completionRate(const QString& from, int goal, int daysPassed) const;
    int writeConfigValue(const char* key, const QString& value);
    // The configuration rows in table order; SQLite's result (SQLITE_DONE when all were read).
    int readConfigRows(ConfigRows& rows) const;
    struct SessionSettings {
        int workMinutes = 0;
        int breakSeconds = 0;
        int dailyGoal = 0;
    };
    // Writes an instant of a session row by `update`, which binds the instant as ?1 and the
    // row as ?2.
    void writeSessionInstant(const char* operation, qint64 sessionId, const QDateTime& instant,
                             const char* update);
    // Opens a session row; `settings` gives its lengths and goal as the row is written, with
    // SQLITE_OK, or the result of a read that failed.
    std::optional<qint64> openSessionRow(std::function<int(SessionSettings&)> settings,
                                         const QDateTime& start);

    Clock& m_clock;
    Probe* m_probe;
    QString m_dataDirectory;
    QString m_dbPath;
    QString m_damagedStorePath;
    // Before the connections, which wait through it.
    LockWait m_lockWait;
    SqliteConnection m_connection;
    std::function<void(StoreState, const UnsavedWork&)> m_storeStateHandler;
    StoreState m_state = StoreState::writable;
    StoreState m_toldState = StoreState::writable;
    bool m_unreadable = false;
    // While set, a lock met is a write's to report, not a read's.
    bool m_writing = false;
    // While set, a change the user asked for runs: a lock it meets refuses it, and only it.
    bool m_changeAsked = false;
    // The file is known to be on the write-ahead log (asked again after each write that goes in).
    bool m_writeAheadLog = false;
    // Why the switch to the log was last refused, as traced; cleared when the store's state
    // changes, so a refusal is traced again only when there is news in it.
    QString m_tracedLogRefusal;
    bool m_lastWrites = false;
    bool m_settleDue = false;
    // Writes lost since the state was last told, and the sessions among them.
    UnsavedWork m_lost;
    std::set<qint64> m_lostSessions;
    std::deque<PendingWrite> m_pending;
    WriteOutcome m_lastOutcome = WriteOutcome::written;
    Clock::TimerId m_retryTimer = 0;
    std::chrono::milliseconds m_retryDelay = kRetryInterval;
    std::function<void()> m_storeSettledHandler;
    std::function<void(const UnsavedWork&)> m_unwrittenAtQuitHandler;
    // Sessions started while their rows were kept: provisional id to stored id.
    QHash<qint64, qint64> m_storedSessionIds;
    qint64 m_nextProvisionalId = -1;
    // Check-ins kept for writing, by day.
    QMap<QString, int> m_pendingCheckIns;
    // The rows of the newest settings save kept for writing, read over the stored ones.
    ConfigRows m_keptConfig;
    int m_keptConfigSaves = 0;
    // The countdown rows as the file holds them, last read or written (not while a write of
    // them is kept); nothing when not known.
    mutable std::optional<SavedTimerState> m_timerStateOnFile;
    std::function<bool(const SavedTimerState&, const SavedTimerState&)> m_countdownsAlike;
    mutable std::map<QString, CheckInTally::Day> m_checkInDaysWithPending;
    // The streaks' per-day check-ins, read again only where the store changed.
    mutable CheckInTally m_checkInTally;
};
