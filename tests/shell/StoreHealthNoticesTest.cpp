/*
 * Checks that StoreHealthNotices turns what happens to the Database into desktop notices. It
 * covers a damaged store set aside, writes refused by the disk, a store held by another program,
 * changes kept while it is held and later written or lost, and changes lost at quit. Each test
 * builds a store in a temporary directory with a ManualClock, so a retry happens only when the
 * test advances the clock. The FakeDesktopNotifier records every notice, which the tests count and
 * compare word for word in English and Chinese. The wording comes from L::lang when a notice is
 * made, so tests set it just before the step that makes one.
 */
#include "shell/StoreHealthNotices.h"

#include "../store/DamagedStore.h"
#include "../store/HeldLock.h"
#include "../support/FileSizeLimit.h"
#include "model/L.h"
#include "model/ManualClock.h"
#include "platform/fake/FakeDesktopNotifier.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// Registered so AppLanguage can be a column of the data-driven rows below.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// A sound store with one check-in whose notices go to a fake notifier. `beforeOpening` is
// given the data file once it is there, before the store opens it (another program may
// take it then).
struct NoticedStore {
    // The store and the notices are built in the body, not in the member list, so beforeOpening
    // runs between writing the data file and opening it.
    explicit NoticedStore(const std::function<void(const QString& dataFile)>& beforeOpening = {})
    {
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        // The sound store holds one check-in.
        DamagedStore::writeSoundStore(directory, 1);
        if (beforeOpening)
            beforeOpening(directory + QStringLiteral("/data.db"));
        db = std::make_unique<Database>(directory, clock);
        notices = std::make_unique<StoreHealthNotices>(*db, notifier);
    }

    QTemporaryDir root;
    // A fixed clock keeps anything stamped with the time predictable, such as the name a damaged
    // file is set aside under.
    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC)};
    FakeDesktopNotifier notifier;
    // Declared after root, clock and notifier, so members are destroyed in reverse order: notices
    // and the database go first and the temporary directory last.
    std::unique_ptr<Database> db;
    std::unique_ptr<StoreHealthNotices> notices;
};

} // namespace

// A damaged or unwritable store reaches the user as one desktop notice each.
class StoreHealthNoticesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { L::lang = AppLanguage::en; }

    void aDamagedStoreIsKeptAsideAndReportedOnce_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged header") << QStringLiteral("header");
        QTest::newRow("truncated") << QStringLiteral("truncated");
        QTest::newRow("a folder in its place") << QStringLiteral("folder");
    }

    void aDamagedStoreIsKeptAsideAndReportedOnce()
    {
        QFETCH(QString, damage);
        QTemporaryDir root;
        const QString directory = root.filePath(QStringLiteral(".rest-beacon"));
        DamagedStore::writeSoundStore(directory);
        // Returns the store's bytes as left damaged, so the file set aside can be compared with
        // them byte for byte.
        const QByteArray damaged = DamagedStore::damage(directory, damage);
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;

        Database db(directory, clock);
        StoreHealthNotices notices(db, notifier);
        notices.reportStartup();
        // The notice comes from reportStartup; the added record shows that the fresh store takes
        // writes.
        db.addRecord();

        // Kept aside exactly as it was.
        const QString aside = db.damagedStorePath();
        // The name is stamped with the fixed clock's date, so its prefix is known.
        QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("data-damaged-20260318-")));
        if (damage == QLatin1String("folder")) {
            // When a folder took the file's place, the whole folder is moved aside with its
            // contents.
            QVERIFY(QFileInfo(aside + QStringLiteral("/inside")).isDir());
        } else {
            QFile file(aside);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), damaged);
        }
        // A fresh store in its place, written as usual.
        QCOMPARE(db.totalRecordCount(), 1);
        QCOMPARE(db.loadConfig().value().workMinutes, 60);
        // One notice that says where the old file is.
        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, QStringLiteral("The data file was damaged"));
        // The body is printed on failure, so a mismatch shows the whole text.
        QVERIFY2(notifier.notices().first().body.contains(aside),
                 qPrintable(notifier.notices().first().body));
    }

    void aSoundStoreGivesNoNotice()
    {
        QTemporaryDir root;
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;
        // Opening a directory that does not exist yet is not a fault and makes no notice.
        Database db(root.filePath(QStringLiteral(".rest-beacon")), clock);
        StoreHealthNotices notices(db, notifier);
        notices.reportStartup();
        db.addRecord();
        QCOMPARE(notifier.notices().size(), 0);
    }

    void failingWritesGiveOneNoticeInTheInterfaceLanguage()
    {
        QTemporaryDir root;
        // A plain file where the folder should be: the store never opens and no write goes in.
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        // Opening for writing creates the file, so the store's path below runs through a plain
        // file and can't be made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;
        Database db(blocker.fileName() + QStringLiteral("/.rest-beacon"), clock);
        StoreHealthNotices notices(db, notifier);

        // Set before the failing writes, so the notice is worded in Chinese.
        L::lang = AppLanguage::zh;
        // Three writes fail, but only one notice is made.
        db.startSession(60, 120, 8);
        db.addRecord();
        db.addRecord();

        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, QStringLiteral("无法保存记录"));
        QVERIFY(notifier.notices().first().body.contains(QStringLiteral("磁盘已满或文件夹只读")));
    }

    void aStoreHeldByAnotherProgramIsNamedAsSuchAndAWriteLostAtQuitIsSaid_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("quitTitle");
        QTest::addColumn<QString>("quitBody");
        QTest::newRow("zh") << AppLanguage::zh << QStringLiteral("无法保存记录")
                            << QStringLiteral("打卡、工作时段和设置暂时写不进数据文件：另一个程序正占用着它。"
                                              "这些改动已先保留，那个程序放开后会自动保存。")
                            << QStringLiteral("有改动未能保存")
                            << QStringLiteral(
                                   "退出前，1 次打卡和倒计时进度没能保存：另一个程序一直占用着数据文件。"
                                   "这些改动已丢失。");
        QTest::newRow("en") << AppLanguage::en << QStringLiteral("Can't save your history")
                            << QStringLiteral("Check-ins, work sessions and settings can't be written to the "
                                              "data file for now: another program is holding it. They are "
                                              "kept, and saved by themselves once that program lets go.")
                            << QStringLiteral("Some changes were not saved")
                            << QStringLiteral("1 check-in and the countdown could not be saved before "
                                              "Restbeacon quit: another program kept holding the data file. "
                                              "They are lost.");
    }

    void aStoreHeldByAnotherProgramIsNamedAsSuchAndAWriteLostAtQuitIsSaid()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, quitTitle);
        QFETCH(QString, quitBody);
        NoticedStore store;
        Database& db = *store.db;
        const FakeDesktopNotifier& notifier = store.notifier;
        L::lang = language;

        // `other` takes the lock on the data file itself, so the writes that follow are kept as
        // pending instead of written.
        HeldLock other(db.dbPath());
        QVERIFY(other.held());
        db.addRecord();
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 60);

        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, title);
        QCOMPARE(notifier.notices().first().body, body);

        // The program ends while the other one still holds the store: the last try fails.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(quitBody));
        // With the lock still held, the last try fails and returns false. The kept writes are then
        // given up, which leaves none pending.
        QVERIFY(!db.finishPendingWrites());
        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title, quitTitle);
        QCOMPARE(notifier.notices().last().body, quitBody);
        QCOMPARE(db.pendingWriteCount(), 0);
    }

    // The lock comes only as the program ends: the writes of the end and their last try are
    // said once, in the user's terms, and never as kept and lost at the same moment.
    void aQuitUnderAHeldStoreSaysOneThing_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("body");
        QTest::newRow("zh") << AppLanguage::zh
                            << QStringLiteral(
                                   "退出前，1 个工作时段、设置改动和倒计时进度没能保存：另一个程序一直占用着"
                                   "数据文件。这些改动已丢失。");
        QTest::newRow("en")
            << AppLanguage::en
            << QStringLiteral(
                   "1 work session, the change to your settings and the countdown could not be saved "
                   "before Restbeacon quit: another program kept holding the data "
                   "file. They are lost.");
    }

    void aQuitUnderAHeldStoreSaysOneThing()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, body);
        QTemporaryDir root;
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;
        Database db(root.filePath(QStringLiteral(".rest-beacon")), clock);
        StoreHealthNotices notices(db, notifier);
        const auto session = db.startSession(60, 120, 8);
        QVERIFY(session);
        db.addRecord();

        // The lock comes only after the session and the check-in were written, so only the writes
        // after beginLastWrites are kept.
        HeldLock other(db.dbPath());
        QVERIFY(other.held());
        db.beginLastWrites();
        // Ending the work and the break of one session is counted as "1 work session", next to the
        // settings and the countdown.
        db.endWorkBy(*session, clock.now());
        db.endSessionBreak(*session, 0, true);
        const AppConfig stored = db.loadConfig().value();
        AppConfig changed = stored;
        changed.dailyGoal = 2;
        db.saveConfig(stored, changed);
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 60);
        // Set after the writes and before finishPendingWrites, so only the quit notice's wording
        // depends on it.
        L::lang = language;
        QTest::ignoreMessage(QtWarningMsg, qPrintable(body));
        QVERIFY(!db.finishPendingWrites());

        // Only one notice: writes kept after beginLastWrites make no "can't save" notice of their
        // own.
        QCOMPARE(notifier.notices().size(), 1);
        // L::pick returns the text for the current language.
        QCOMPARE(notifier.notices().first().title,
                 L::pick(QStringLiteral("有改动未能保存"), QStringLiteral("Some changes were not saved")));
        QCOMPARE(notifier.notices().first().body, body);
    }

    // Once the lock goes, the countdown kept meanwhile goes in but the check-in is refused
    // (a trigger stands in for a disk that refuses it): the loss is said, not "saved".
    void aKeptWriteRefusedBesideOthersThatGoInIsSaidLost()
    {
        NoticedStore store;
        Database& db = *store.db;
        ManualClock& clock = store.clock;
        const FakeDesktopNotifier& notifier = store.notifier;
        // RAISE(FAIL) makes every insert into records fail while other writes still go in; exec
        // returns SQLITE_OK once the trigger is created.
        QCOMPARE(db.connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON records "
                                      "BEGIN SELECT RAISE(FAIL, 'refused'); END"),
                 SQLITE_OK);

        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());
        db.addRecord();
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 60);
        QCOMPARE(notifier.notices().size(), 1);

        other.reset();
        // One retry interval after the release, the kept writes are tried again.
        clock.advance(Database::kRetryInterval);

        QCOMPARE(db.pendingWriteCount(), 0);
        // The countdown went in: its paused 60 seconds are read back from the store.
        QCOMPARE(db.readTimerState().value().pausedRemaining, std::optional<qint64>(60));
        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title, QStringLiteral("Some changes were not saved"));
        QCOMPARE(
            notifier.notices().last().body,
            QStringLiteral("The other program let go of the data file and what was kept meanwhile "
                           "is saved, except 1 check-in, which could not be written to it. It is lost."));
    }

    // Once the lock goes the disk is full: what was kept meanwhile is lost, but settings are
    // still in force and saved again once the disk takes them, so they are not called lost.
    void keptSettingsThatADiskRefusesAreNotCalledLost_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<bool>("withCheckIn");
        QTest::addColumn<QString>("body");
        QTest::newRow("settings alone, en")
            << AppLanguage::en << false
            << QStringLiteral("The other program let go of the data file, but your settings kept meanwhile "
                              "could not be written to it (disk full or folder read-only?). They stay in "
                              "force and are saved by themselves once it can write again.");
        QTest::newRow("settings alone, zh")
            << AppLanguage::zh << false
            << QStringLiteral(
                   "另一个程序已放开数据文件，但期间保留的设置改动写不进去（磁盘已满或文件夹只读？）。"
                   "设置改动仍然有效，能写入后会自动保存。");
        QTest::newRow("a check-in and settings, en")
            << AppLanguage::en << true
            << QStringLiteral("The other program let go of the data file, but 1 check-in kept meanwhile "
                              "could not be written to it (disk full or folder read-only?). It is lost; "
                              "saving resumes by itself once it can write again. Your settings were not "
                              "written either; they stay in force and are saved once it can write again.");
        QTest::newRow("a check-in and settings, zh")
            << AppLanguage::zh << true
            << QStringLiteral(
                   "另一个程序已放开数据文件，但期间保留的1 次打卡写不进去（磁盘已满或文件夹只读？），"
                   "已丢失。能写入后会自动继续保存。设置改动也没写进去，但仍然有效，能写入后会重新保存。");
    }

    void keptSettingsThatADiskRefusesAreNotCalledLost()
    {
        QFETCH(AppLanguage, language);
        QFETCH(bool, withCheckIn);
        QFETCH(QString, body);
        NoticedStore store;
        Database& db = *store.db;
        ManualClock& clock = store.clock;
        const FakeDesktopNotifier& notifier = store.notifier;

        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());
        if (withCheckIn)
            db.addRecord();
        const AppConfig stored = db.loadConfig().value();
        AppConfig changed = stored;
        changed.dailyGoal = 3;
        // saveConfig still returns true while the store is held, because the change is kept for
        // later.
        QVERIFY(db.saveConfig(stored, changed));
        // After the load, which sets the language read.
        L::lang = language;
        QCOMPARE(notifier.notices().size(), 1);

        other.reset();
        {
            // A size limit of 0 makes every write fail as on a full disk. It applies only inside
            // this block, around the one retry.
            const FileSizeLimit diskFull(0);
            clock.advance(Database::kRetryInterval);
        }

        // The state after the failed retry is unwritable, which is what picks the disk-full
        // wording.
        QCOMPARE(db.storeState(), Database::StoreState::unwritable);
        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title,
                 L::pick(QStringLiteral("有改动未能保存"), QStringLiteral("Some changes were not saved")));
        QCOMPARE(notifier.notices().last().body, body);
    }

    // One thing alone left unsaved at quit is named as one, in both languages.
    void oneThingUnsavedAtQuitIsNamedAsOne_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("body");
        // Shared middle of the English texts; only the subject and the closing "It is lost." or
        // "They are lost." change with the count.
        const QString held = QStringLiteral("could not be saved before Restbeacon quit: another program "
                                            "kept holding the data file.");
        const QString heldZh = QStringLiteral("没能保存：另一个程序一直占用着数据文件。");
        QTest::newRow("the countdown, en")
            << AppLanguage::en << QStringLiteral("countdown")
            << QStringLiteral("The countdown ") + held + QStringLiteral(" It is lost.");
        QTest::newRow("the countdown, zh")
            << AppLanguage::zh << QStringLiteral("countdown")
            << QStringLiteral("退出前，倒计时进度") + heldZh + QStringLiteral("这项改动已丢失。");
        QTest::newRow("the settings, en")
            << AppLanguage::en << QStringLiteral("settings")
            << QStringLiteral("The change to your settings ") + held + QStringLiteral(" It is lost.");
        QTest::newRow("the settings, zh")
            << AppLanguage::zh << QStringLiteral("settings")
            << QStringLiteral("退出前，设置改动") + heldZh + QStringLiteral("这项改动已丢失。");
        QTest::newRow("one session, en")
            << AppLanguage::en << QStringLiteral("session")
            << QStringLiteral("1 work session ") + held + QStringLiteral(" It is lost.");
        QTest::newRow("one session, zh")
            << AppLanguage::zh << QStringLiteral("session")
            << QStringLiteral("退出前，1 个工作时段") + heldZh + QStringLiteral("这项改动已丢失。");
        QTest::newRow("two check-ins, en")
            << AppLanguage::en << QStringLiteral("check-ins")
            << QStringLiteral("2 check-ins ") + held + QStringLiteral(" They are lost.");
        QTest::newRow("two check-ins, zh")
            << AppLanguage::zh << QStringLiteral("check-ins")
            << QStringLiteral("退出前，2 次打卡") + heldZh + QStringLiteral("这些改动已丢失。");
    }

    void oneThingUnsavedAtQuitIsNamedAsOne()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, what);
        QFETCH(QString, body);
        NoticedStore store;
        Database& db = *store.db;
        const FakeDesktopNotifier& notifier = store.notifier;
        // Read before the lock is taken, so the base for the settings change comes from the store.
        const AppConfig stored = db.loadConfig().value();
        HeldLock other(db.dbPath());
        QVERIFY(other.held());

        if (what == QLatin1String("countdown")) {
            db.saveTimerState(QStringLiteral("working"), std::nullopt, 60);
        } else if (what == QLatin1String("settings")) {
            AppConfig changed = stored;
            changed.dailyGoal = 3;
            QVERIFY(db.saveConfig(stored, changed));
        } else if (what == QLatin1String("session")) {
            // A session started while the store is held still returns a value: it is kept to be
            // written later.
            QVERIFY(db.startSession(60, 120, 8));
        } else {
            db.addRecord();
            db.addRecord();
        }
        L::lang = language;
        QTest::ignoreMessage(QtWarningMsg, qPrintable(body));
        QVERIFY(!db.finishPendingWrites());

        QCOMPARE(notifier.notices().last().title,
                 L::pick(QStringLiteral("有改动未能保存"), QStringLiteral("Some changes were not saved")));
        QCOMPARE(notifier.notices().last().body, body);
    }

    // The countdown alone, kept while another program held the store and refused once it let
    // go (by a trigger, or a full disk), is "it".
    void aKeptCountdownLostAloneIsNamedAsOne_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("body");
        QTest::newRow("beside a check-in that goes in")
            << false
            << QStringLiteral("The other program let go of the data file and what was kept meanwhile is "
                              "saved, except the countdown, which could not be written to it. It is lost.");
        QTest::newRow("onto a full disk")
            << true
            << QStringLiteral("The other program let go of the data file, but the countdown kept meanwhile "
                              "could not be written to it (disk full or folder read-only?). It is lost; "
                              "saving resumes by itself once it can write again.");
    }

    void aKeptCountdownLostAloneIsNamedAsOne()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, body);
        NoticedStore store;
        Database& db = *store.db;
        const FakeDesktopNotifier& notifier = store.notifier;
        // The trigger aborts only the countdown's save, keyed by 'timer_save_date', so a check-in
        // beside it still goes in.
        if (!diskFull)
            QCOMPARE(db.connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON config "
                                          "WHEN NEW.key = 'timer_save_date' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                     SQLITE_OK);

        auto other = std::make_optional<HeldLock>(db.dbPath());
        QVERIFY(other->held());
        db.saveTimerState(QStringLiteral("working"), std::nullopt, 60);
        if (!diskFull)
            db.addRecord();
        QCOMPARE(notifier.notices().size(), 1);

        other.reset();
        {
            // Held in an optional so the same block runs with or without the full disk. The limit
            // is lifted when the block ends.
            std::optional<FileSizeLimit> limit;
            if (diskFull)
                limit.emplace(0);
            store.clock.advance(Database::kRetryInterval);
        }

        // Nothing is left pending: the refused countdown is dropped, not kept for another retry.
        QCOMPARE(db.pendingWriteCount(), 0);
        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title, QStringLiteral("Some changes were not saved"));
        QCOMPARE(notifier.notices().last().body, body);
    }

    // Every change of the state is said: held for reads too, then let go; the release once
    // the program has read the settings, in their language.
    void aStoreHeldForReadsIsSaidAndSoIsItsRelease()
    {
        std::optional<HeldLock> other;
        // Taken in the readsToo mode before the Database opens the file, so even reads fail from
        // the start.
        NoticedStore store([&other](const QString& path) { other.emplace(path, HeldLock::Mode::readsToo); });
        QVERIFY(other->held());
        Database& db = *store.db;
        ManualClock& clock = store.clock;
        const FakeDesktopNotifier& notifier = store.notifier;

        // Nothing can be read, so loadConfig gives no value and the "Can't read" notice is made.
        QCOMPARE(db.loadConfig(), std::nullopt);
        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, QStringLiteral("Can't read your data file"));
        QVERIFY(notifier.notices().first().body.contains(
            QStringLiteral("Another program is holding the data file")));

        other.reset();
        clock.advance(Database::kRetryInterval);
        // The release makes no notice on its own, even after the retry.
        QCOMPARE(notifier.notices().size(), 1);
        QVERIFY(db.loadConfig().has_value());
        L::lang = AppLanguage::zh;
        // The release notice is made only when settingsRead is called, and in the language set
        // then. A second call adds nothing, so it is said once.
        store.notices->settingsRead();
        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title, QStringLiteral("记录已保存"));
        store.notices->settingsRead();
        QCOMPARE(notifier.notices().size(), 2);
    }
};

QTEST_GUILESS_MAIN(StoreHealthNoticesTest)
#include "StoreHealthNoticesTest.moc"
