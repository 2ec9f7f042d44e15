#include "DamagedStore.h"
#include "HeldLock.h"
#include "StoreFixture.h"

#include "model/BuildInfo.h"
#include "model/L.h"
#include "model/Probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <sys/resource.h>

namespace {

// Lets the process write no file beyond `bytes` while it lives, as a full disk does; writes
// that would grow a file fail with EFBIG instead of killing the process.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

// Another program's connection that holds the store's write lock until a connection of
// ours has started waiting for it: SQLite's default file layer is wrapped so that the
// first wait (a sleep between lock attempts) releases the holder. Nothing is timed.
class LockHolder final {
public:
    explicit LockHolder(const QString& path)
    {
        s_instance = this;
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "restbeacon-wait-signal";
        m_vfs.xSleep = &LockHolder::sleep;
        sqlite3_vfs_register(&m_vfs, 1);

        m_thread = std::thread([this, file = path.toUtf8()] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, s_real->zName);
            const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            std::unique_lock lock(m_mutex);
            m_held = held;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_waitSeen || m_finished; });
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held.has_value(); });
    }

    ~LockHolder()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        m_thread.join();
        sqlite3_vfs_unregister(&m_vfs);
        s_instance = nullptr;
    }

    bool held() const { return m_held.value_or(false); }
    bool waitSeen()
    {
        std::lock_guard lock(m_mutex);
        return m_waitSeen;
    }

private:
    static int sleep(sqlite3_vfs*, int microseconds)
    {
        if (s_instance) {
            std::lock_guard lock(s_instance->m_mutex);
            s_instance->m_waitSeen = true;
            s_instance->m_changed.notify_all();
        }
        return s_real->xSleep(s_real, microseconds);
    }

    static inline LockHolder* s_instance = nullptr;
    static inline sqlite3_vfs* s_real = nullptr;
    sqlite3_vfs m_vfs{};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_held;
    bool m_waitSeen = false;
    bool m_finished = false;
};

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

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
        QVERIFY(!db.isWriteFailing());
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

    void failingWritesAreReportedOnceUntilOneGoesIn()
    {
        StoreFixture store;
        int reports = 0;
        store.db->setWriteFailureHandler([&reports] { ++reports; });
        const auto sessionId = store.db->startSession(60, 120, 8);
        QVERIFY(sessionId);
        {
            FileSizeLimit diskFull(0);
            store.db->addRecord();
            store.db->endWork(*sessionId);
            QCOMPARE(store.db->startSession(60, 120, 8), std::nullopt);
            QCOMPARE(reports, 1);
            QVERIFY(store.db->isWriteFailing());
        }
        QCOMPARE(store.db->totalRecordCount(), 0); // the check-in of the full disk is lost

        store.db->addRecord();
        QVERIFY(!store.db->isWriteFailing());
        QCOMPARE(store.db->totalRecordCount(), 1);
        {
            FileSizeLimit diskFull(0);
            store.db->startSessionBreak(*sessionId);
        }
        QCOMPARE(reports, 2);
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
        LockHolder other(directory + QStringLiteral("/data.db"));
        QVERIFY(other.held());

        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        Database db(directory, clock);
        const auto session = db.startSession(60, 120, 8);

        QVERIFY(other.waitSeen());
        QVERIFY(session.has_value());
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
        QElapsedTimer elapsed;
        elapsed.start();

        // The steps of a start up to its first session row, each a write.
        Database db(directory, clock);
        db.closeTodayOrphanSessions();
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 3600);
        const auto session = db.startSession(60, 120, 8);

        const qint64 waited = elapsed.elapsed();
        QVERIFY2(waited >= Database::kBusyTimeout.count() && waited < 2 * Database::kBusyTimeout.count(),
                 qPrintable(QString::number(waited)));
        QVERIFY(db.isWriteFailing());
        QCOMPARE(db.writeFailure(), Database::WriteFailure::heldElsewhere);
        QCOMPARE(db.damagedStorePath(), QString());
        // Kept, the session under a provisional id.
        QCOMPARE(db.pendingWriteCount(), 3);
        QVERIFY(session && *session < 0);

        other.reset();
        clock.advance(Database::kRetryInterval);
        QCOMPARE(db.pendingWriteCount(), 0);
        QVERIFY(!db.isWriteFailing());
        QCOMPARE(db.loadTimerState().pausedRemaining, 3600);
        QCOMPARE(db.totalRecordCount(), 1);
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
