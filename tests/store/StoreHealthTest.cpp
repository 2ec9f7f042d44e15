#include "../support/FileSizeLimit.h"
#include "DamagedStore.h"
#include "HeldLock.h"
#include "StoreFixture.h"

#include "model/BuildInfo.h"
#include "model/L.h"
#include "model/Probe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>

Q_DECLARE_METATYPE(HeldLock::Mode)

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A store another program put on a rollback journal and holds for reads too, opened by this
// program while held.
struct StoreHeldOnARollbackJournal {
    StoreHeldOnARollbackJournal()
    {
        DamagedStore::writeSoundStore(directory, 1);
        other.emplace(path, HeldLock::Mode::readsTooOnARollbackJournal);
        db.emplace(directory, clock);
    }

    QTemporaryDir root;
    const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
    const QString path = directory + QStringLiteral("/data.db");
    std::optional<HeldLock> other;
    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC)};
    std::optional<Database> db;
};

// A sound store that another program put on a rollback journal and let go of.
bool writeStoreOnARollbackJournal(const QString& directory)
{
    DamagedStore::writeSoundStore(directory, 1);
    SqliteConnection other;
    return other.open(directory + QStringLiteral("/data.db")) == SQLITE_OK &&
           other.exec("PRAGMA journal_mode=DELETE") == SQLITE_OK;
}

// Another program in the middle of a read transaction on a store, for as long as it lives.
class ReaderMidTransaction final {
public:
    explicit ReaderMidTransaction(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        m_reading = sqlite3_exec(m_db, "BEGIN; SELECT COUNT(*) FROM records;", nullptr, nullptr, nullptr) ==
                    SQLITE_OK;
    }
    ~ReaderMidTransaction()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
    ReaderMidTransaction(const ReaderMidTransaction&) = delete;
    ReaderMidTransaction& operator=(const ReaderMidTransaction&) = delete;

    bool reading() const { return m_reading; }

private:
    sqlite3* m_db = nullptr;
    bool m_reading = false;
};

} // namespace

// What the store does when the disk or another program gets in its way: damaged files are
// kept aside untouched, failing writes are reported once, backups are whole or absent, and
// a lock held elsewhere is waited for.
class StoreHealthTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void damagedStoreGoesAsideWithItsLog()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        DamagedStore::writeSoundStore(directory);
        const QByteArray damaged = DamagedStore::damage(directory, QStringLiteral("header"));
        QFile log(directory + QStringLiteral("/data.db-wal"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("frames of the damaged store");
        log.close();
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        const QString base =
            directory + QStringLiteral("/data-damaged-") +
            QLocale::c().toString(clock.now().toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
        // An earlier damaged store of the same second keeps its name.
        QFile earlier(base + QStringLiteral(".db"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();

        Database db(directory, clock);

        QCOMPARE(db.damagedStorePath(), base + QStringLiteral("-2.db"));
        QFile aside(db.damagedStorePath());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        QFile asideLog(db.damagedStorePath() + QStringLiteral("-wal"));
        QVERIFY(asideLog.open(QIODevice::ReadOnly));
        QCOMPARE(asideLog.readAll(), QByteArray("frames of the damaged store"));
        QCOMPARE(db.totalRecordCount(), 0);
        db.addRecord();
        QCOMPARE(db.totalRecordCount(), 1);
        QCOMPARE(db.storeState(), Database::StoreState::writable);
    }

    void soundStoreIsNotSetAside()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        DamagedStore::writeSoundStore(directory, 5);
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        Database db(directory, clock);
        QCOMPARE(db.damagedStorePath(), QString());
        QCOMPARE(db.totalRecordCount(), 5);
        QVERIFY(entriesOf(directory).filter(QStringLiteral("damaged")).isEmpty());
    }

    void everyChangeOfTheStoreStateIsToldOnce()
    {
        StoreFixture store;
        QList<std::pair<Database::StoreState, Database::UnsavedWork>> told;
        store.db->setStoreStateHandler(
            [&told](Database::StoreState state, const Database::UnsavedWork& lost) {
                told.append({state, lost});
            });
        const auto sessionId = store.db->startSession(60, 120, 8);
        QVERIFY(sessionId);
        {
            FileSizeLimit diskFull(0);
            store.db->addRecord();
            store.db->endWorkBy(*sessionId, store.clock.now());
            QCOMPARE(store.db->startSession(60, 120, 8), std::nullopt);
            QCOMPARE(store.db->storeState(), Database::StoreState::unwritable);
        }
        QCOMPARE(store.db->totalRecordCount(), 0); // the check-in of the full disk is lost

        store.db->addRecord();
        QCOMPARE(store.db->storeState(), Database::StoreState::writable);
        QCOMPARE(store.db->totalRecordCount(), 1);
        {
            FileSizeLimit diskFull(0);
            store.db->startSessionBreak(*sessionId);
        }
        using State = Database::StoreState;
        using Work = Database::UnsavedWork;
        QCOMPARE(told.size(), 3);
        QVERIFY(told[0] == std::make_pair(State::unwritable, Work{.checkIns = 1}));
        QVERIFY(told[1] == std::make_pair(State::writable, Work{}));
        QVERIFY(told[2] == std::make_pair(State::unwritable, Work{.sessions = 1}));
    }

    // Writes kept under another program's lock that the store then refuses for another
    // reason (here a full disk) are told with what they were, and leave the statistics;
    // the steps of a session whose start was lost have nothing to write, which neither
    // clears the failure nor counts as one.
    void keptWritesRefusedOnceTheLockGoesAreTold()
    {
        StoreFixture store;
        Database& db = *store.db;
        QList<std::pair<Database::StoreState, Database::UnsavedWork>> told;
        db.setStoreStateHandler([&told](Database::StoreState state, const Database::UnsavedWork& lost) {
            told.append({state, lost});
        });
        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());
        db.addRecord();
        const AppConfig stored = db.loadConfig().value();
        AppConfig changed = stored;
        changed.dailyGoal = 3;
        QVERIFY(db.saveConfig(stored, changed));
        const auto session = db.startSession(60, 120, 8);
        QVERIFY(session && *session < 0);
        db.endWorkBy(*session, store.clock.now());
        QCOMPARE(db.todayCount(), 1);
        QCOMPARE(db.loadConfig().value().dailyGoal, 3);

        other.reset();
        {
            FileSizeLimit diskFull(0);
            store.clock.advance(Database::kRetryInterval);
        }

        QCOMPARE(db.pendingWriteCount(), 0);
        QCOMPARE(db.storeState(), Database::StoreState::unwritable);
        using State = Database::StoreState;
        using Work = Database::UnsavedWork;
        QCOMPARE(told.size(), 2);
        QVERIFY(told[0] == std::make_pair(State::heldElsewhere, Work{}));
        QVERIFY(told[1] ==
                std::make_pair(State::unwritable, Work{.checkIns = 1, .sessions = 1, .settings = true}));
        // What is shown is what is stored.
        QCOMPARE(db.todayCount(), 0);
        QCOMPARE(db.loadConfig().value().dailyGoal, stored.dailyGoal);

        db.startSessionBreak(*session);
        QCOMPARE(db.storeState(), Database::StoreState::unwritable);
        QCOMPARE(told.size(), 2);
    }

    void aFailedWriteIsTraced()
    {
        QTemporaryDir root;
        // A plain file where the folder should be: the store never opens and no write goes in.
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        const QString logPath = root.filePath(QStringLiteral("probe.log"));
        Probe probe(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")},
                    logPath, &clock);
        Database db(blocker.fileName() + QStringLiteral("/.rest-beacon"), clock, &probe);

        db.addRecord();

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("store write failed: addRecord")), qPrintable(text));
    }

    void aLockHeldElsewhereAtStartIsWaitedFor()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        DamagedStore::writeSoundStore(directory, 1);
        auto other = std::make_optional<HeldLock>(directory + QStringLiteral("/data.db"));
        QVERIFY(other->held());
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        // The other program lets go while the store waits for it.
        clock.setSleepObserver([&other](std::chrono::milliseconds) { other.reset(); });

        Database db(directory, clock);
        const auto session = db.startSession(60, 120, 8);

        QVERIFY(!other);
        QVERIFY(session && *session > 0);
        QCOMPARE(db.damagedStorePath(), QString());
        QCOMPARE(db.totalRecordCount(), 1);
    }

    void aStartMeetingALockHeldElsewhereWaitsOnce()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        DamagedStore::writeSoundStore(directory, 1);
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        auto other = std::make_optional<HeldLock>(directory + QStringLiteral("/data.db"));
        QVERIFY(other->held());

        // The steps of a start up to its first session row, each a write.
        Database db(directory, clock);
        db.closeTodayOrphanSessions();
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 3600);
        const auto session = db.startSession(60, 120, 8);

        // One wait in all, on the store's clock.
        QCOMPARE(clock.monotonicMs(), Database::kBusyTimeout.count());
        QCOMPARE(db.storeState(), Database::StoreState::heldElsewhere);
        QCOMPARE(db.damagedStorePath(), QString());
        // Kept, the session under a provisional id.
        QCOMPARE(db.pendingWriteCount(), 3);
        QVERIFY(session && *session < 0);

        other.reset();
        clock.advance(Database::kRetryInterval);
        QCOMPARE(db.pendingWriteCount(), 0);
        QCOMPARE(db.storeState(), Database::StoreState::writable);
        QCOMPARE(db.readTimerState().value().pausedRemaining, 3600);
        QCOMPARE(db.totalRecordCount(), 1);
    }

    // The other program put the file on a rollback journal while it held it: once it lets
    // go the file is back on the write-ahead log, so a program merely reading it no longer
    // holds up a write.
    void aFileLeftOnARollbackJournalIsPutBackOnTheLogOnceItFrees()
    {
        StoreHeldOnARollbackJournal store;
        QVERIFY(store.other->held());
        Database& db = *store.db;
        db.addRecord();
        QCOMPARE(db.storeState(), Database::StoreState::heldElsewhere);

        store.other.reset();
        store.clock.advance(Database::kRetryInterval);
        QCOMPARE(db.pendingWriteCount(), 0);

        SqliteStatement mode(db.connection(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("wal"));
        mode.reset();
        {
            ReaderMidTransaction reader(store.path);
            QVERIFY(reader.reading());
            db.addRecord();
        }
        QCOMPARE(db.storeState(), Database::StoreState::writable);
        QCOMPARE(db.totalRecordCount(), 3);
    }

    // The switch back to the write-ahead log needs the file to itself. A program still
    // reading the rollback-journal file when the store frees does not hold the program up:
    // the switch gives up at once, and is made after the next write that goes in.
    void theSwitchBackToTheLogNeverWaitsForAReader()
    {
        // Outlives the store, whose clock keeps counting into it.
        std::chrono::milliseconds slept{0};
        StoreHeldOnARollbackJournal store;
        QVERIFY(store.other->held());
        Database& db = *store.db;
        QVERIFY(!db.loadConfig());
        QVERIFY(db.isUnreadable());
        // Held through a few retries, which then come seconds apart.
        store.clock.advance(std::chrono::seconds(10));
        store.other.reset();
        SqliteStatement mode(db.connection(), "PRAGMA journal_mode");
        {
            ReaderMidTransaction reader(store.path);
            QVERIFY(reader.reading());
            store.clock.setSleepObserver([&slept](std::chrono::milliseconds duration) { slept += duration; });

            store.clock.advance(Database::kLongestRetryInterval);

            QCOMPARE(db.storeState(), Database::StoreState::writable);
            QCOMPARE(slept.count(), 0);
        }
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("delete"));
        mode.reset();

        db.addRecord();
        QCOMPARE(db.pendingWriteCount(), 0);
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("wal"));
    }

    // A file another program left on a rollback journal, read by it as the store opens: the
    // switch to the write-ahead log is owed until it is made, after the first write that
    // goes in once the reader is done, though the store was never held.
    void aFileFoundOnARollbackJournalAtTheOpenIsPutBackOnTheLog()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        const QString path = directory + QStringLiteral("/data.db");
        QVERIFY(writeStoreOnARollbackJournal(directory));
        ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC)};
        std::optional<ReaderMidTransaction> reader(std::in_place, path);
        QVERIFY(reader->reading());
        Database db(directory, clock);
        SqliteStatement mode(db.connection(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("delete"));
        mode.reset();
        reader.reset();

        db.addRecord();

        QCOMPARE(db.storeState(), Database::StoreState::writable);
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("wal"));
    }

    // While the file stays off the write-ahead log, every write that goes in asks for the
    // switch again. Its refusal is traced once, and again only when its cause or the store's
    // state has changed since.
    void aRefusedSwitchToTheLogIsTracedOnceUntilItChanges()
    {
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        const QString path = directory + QStringLiteral("/data.db");
        QVERIFY(writeStoreOnARollbackJournal(directory));
        ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC)};
        const QString logPath = root.filePath(QStringLiteral("probe.log"));
        Probe probe(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")},
                    logPath, &clock);
        const auto refusals = [&logPath] {
            QFile log(logPath);
            return log.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(log.readAll()).count(QStringLiteral("write-ahead log refused"))
                       : 0;
        };
        // Another program reading the file as the store opens.
        std::optional<ReaderMidTransaction> reader(std::in_place, path);
        QVERIFY(reader->reading());
        Database db(directory, clock, &probe);
        reader.reset();
        QCOMPARE(refusals(), 1);

        // A read of the store's own still under way refuses the switch for another cause.
        SqliteStatement reading(db.connection(), "SELECT id FROM records");
        QVERIFY(reading.next());
        db.addRecord();
        QCOMPARE(refusals(), 2);
        db.addRecord();
        QCOMPARE(refusals(), 2);

        // Held by another program meanwhile: once it frees, the same refusal is news.
        reading.reset();
        {
            HeldLock other(path);
            QVERIFY(other.held());
            db.addRecord();
            QCOMPARE(db.storeState(), Database::StoreState::heldElsewhere);
        }
        QVERIFY(reading.next());
        clock.advance(Database::kRetryInterval);
        QCOMPARE(db.storeState(), Database::StoreState::writable);
        QCOMPARE(refusals(), 3);
        db.addRecord();
        QCOMPARE(refusals(), 3);

        reading.reset();
        db.addRecord();
        QCOMPARE(refusals(), 3);
        QCOMPARE(db.totalRecordCount(), 6);
        SqliteStatement mode(db.connection(), "PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.columnText(0), QStringLiteral("wal"));
    }

    // An import refused by another program's lock leaves the data folder as it found it:
    // the copy made for it goes, and so does the backups folder made for that copy.
    void aRefusedImportLeavesTheDataFolderAsItFoundIt_data()
    {
        QTest::addColumn<HeldLock::Mode>("mode");
        QTest::addColumn<bool>("backupsBefore");
        QTest::newRow("writes held, copy made") << HeldLock::Mode::writes << false;
        QTest::newRow("reads held too, copy stopped") << HeldLock::Mode::readsToo << false;
        QTest::newRow("an empty backups folder of the user's") << HeldLock::Mode::writes << true;
    }

    void aRefusedImportLeavesTheDataFolderAsItFoundIt()
    {
        QFETCH(HeldLock::Mode, mode);
        QFETCH(bool, backupsBefore);
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        const QString backups = directory + QStringLiteral("/backups");
        DamagedStore::writeSoundStore(directory, 1);
        if (backupsBefore)
            QVERIFY(QDir().mkdir(backups));
        HeldLock other(directory + QStringLiteral("/data.db"), mode);
        QVERIFY(other.held());
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        Database db(directory, clock);

        const auto import = db.importData(QJsonObject{{QStringLiteral("version"), 1}}, false);

        QVERIFY(!import);
        QCOMPARE(import.error().kind, Database::ImportError::Kind::heldElsewhere);
        QCOMPARE(QFileInfo(backups).isDir(), backupsBefore);
        QCOMPARE(entriesOf(backups), QStringList());
    }

    // A change the user asked for that another program's lock refuses, with nothing kept
    // for later: the alert says so, and the store's state, its notices and its retries stay
    // as they were, since nothing waits to be saved.
    void aRefusedChangeThatKeptNothingLeavesTheStateAlone_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("reset data") << QStringLiteral("records");
        QTest::newRow("reset settings") << QStringLiteral("settings");
        QTest::newRow("import") << QStringLiteral("import");
    }

    void aRefusedChangeThatKeptNothingLeavesTheStateAlone()
    {
        QFETCH(QString, change);
        StoreFixture store;
        Database& db = *store.db;
        int told = 0;
        int settled = 0;
        db.setStoreStateHandler([&told](Database::StoreState, const Database::UnsavedWork&) { ++told; });
        db.setStoreSettledHandler([&settled] { ++settled; });
        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());

        bool refused = false;
        if (change == QLatin1String("records")) {
            refused = db.deleteAllRecords() == Database::ChangeOutcome::heldElsewhere;
        } else if (change == QLatin1String("settings")) {
            refused = db.resetConfig() == Database::ChangeOutcome::heldElsewhere;
        } else {
            const auto import = db.importData(QJsonObject{{QStringLiteral("version"), 1}}, false);
            refused = !import && import.error().kind == Database::ImportError::Kind::heldElsewhere;
        }
        QVERIFY(refused);
        QCOMPARE(db.storeState(), Database::StoreState::writable);
        other.reset();
        store.clock.advance(Database::kLongestRetryInterval * 2);

        QCOMPARE(told, 0);
        QCOMPARE(settled, 0);
        QCOMPARE(store.clock.pendingTimers(), 0);
    }

    void aBackupThatCannotBeFinishedLeavesNoFile_data()
    {
        QTest::addColumn<int>("cachePages");
        QTest::newRow("store within the page cache") << 0;
        // Pages then go out before the copy ends, and SQLite opens a journal beside it.
        QTest::newRow("store larger than the page cache") << 2;
    }

    void aBackupThatCannotBeFinishedLeavesNoFile()
    {
        QFETCH(int, cachePages);
        StoreFixture store;
        store.addRecords(QStringLiteral("2026-03-17"), 3000);
        if (cachePages > 0)
            QCOMPARE(store.db->connection().exec(
                         QByteArray("PRAGMA cache_size = " + QByteArray::number(cachePages)).constData()),
                     SQLITE_OK);
        const QString backups = store.dataDirectory() + QStringLiteral("/backups");
        {
            FileSizeLimit diskFull(8192); // the copy stops after two pages
            const auto backup = store.db->backupDatabase();
            QVERIFY(!backup.hasValue());
            QCOMPARE(backup.error().kind, Database::ImportError::Kind::backupFailed);
            const auto import = store.db->importData(QJsonObject{{QStringLiteral("version"), 1}}, false);
            QVERIFY(!import.hasValue());
            QCOMPARE(import.error().kind, Database::ImportError::Kind::backupFailed);
        }
        QCOMPARE(entriesOf(backups), QStringList());
        QCOMPARE(store.db->totalRecordCount(), 3000);
    }

    void aBackupKilledMidWriteIsSweptAndTheNextOneIsWhole()
    {
        StoreFixture store;
        store.addRecords(QStringLiteral("2026-03-17"), 10);
        const QString backups = store.dataDirectory() + QStringLiteral("/backups");
        QVERIFY(QDir().mkpath(backups));
        // What a run killed while copying leaves behind: part of a copy under its working
        // name, and SQLite's journal of it.
        QFile partial(backups + QStringLiteral("/.data-20260318-152900.db.partial"));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.write(QByteArray(4096, '\0'));
        partial.close();
        QFile journal(partial.fileName() + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(512, '\0'));
        journal.close();

        const auto backup = store.db->backupDatabase();

        QVERIFY(backup.hasValue());
        QCOMPARE(entriesOf(backups), QStringList{QFileInfo(backup.value()).fileName()});
        SqliteConnection copy;
        QCOMPARE(copy.open(backup.value()), SQLITE_OK);
        SqliteStatement check(copy, "PRAGMA quick_check");
        QVERIFY(check.next());
        QCOMPARE(check.columnText(0), QStringLiteral("ok"));
        SqliteStatement count(copy, "SELECT COUNT(*) FROM records");
        QVERIFY(count.next());
        QCOMPARE(count.columnInt(0), 10);
    }

    void workMinutesAreSummedIn64Bits()
    {
        StoreFixture store;
        // Imported sessions may carry any 32-bit length; two of the longest fill one day.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(store.addSession(QStringLiteral("2026-03-18"), 8, QStringLiteral("2026-03-18T08:00:00Z"),
                                     QStringLiteral("9999-12-31T23:59:59Z"), 2147483647) > 0);
        }
        const qint64 total = 2 * qint64(2147483647);

        QCOMPARE(store.db->todayWorkMinutes(), total);
        QCOMPARE(store.db->workMinutesForDate(QStringLiteral("2026-03-18")), total);
        QCOMPARE(store.db->rangeWorkMinutes(7).last(), (DayValue{QStringLiteral("2026-03-18"), total}));
        L::lang = AppLanguage::en;
        QCOMPARE(L::formatWorkTime(total), QStringLiteral("71582788h 14m"));
    }
};

QTEST_GUILESS_MAIN(StoreHealthTest)
#include "StoreHealthTest.moc"
