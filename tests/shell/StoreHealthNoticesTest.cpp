#include "shell/StoreHealthNotices.h"

#include "../store/DamagedStore.h"
#include "model/L.h"
#include "platform/fake/FakeDesktopNotifier.h"

#include <QFileInfo>
#include <QTemporaryDir>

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
        const QByteArray damaged = DamagedStore::damage(directory, damage);
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;

        Database db(directory, clock);
        StoreHealthNotices notices(db, notifier);
        notices.reportStartup();
        db.addRecord();

        // Kept aside exactly as it was.
        const QString aside = db.damagedStorePath();
        QVERIFY(QFileInfo(aside).fileName().startsWith(QStringLiteral("data-damaged-20260318-")));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFileInfo(aside + QStringLiteral("/inside")).isDir());
        } else {
            QFile file(aside);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), damaged);
        }
        // A fresh store in its place, written as usual.
        QCOMPARE(db.totalRecordCount(), 1);
        QCOMPARE(db.loadConfig().workMinutes, 60);
        // One notice that says where the old file is.
        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, QStringLiteral("The data file was damaged"));
        QVERIFY2(notifier.notices().first().body.contains(aside),
                 qPrintable(notifier.notices().first().body));
    }

    void aSoundStoreGivesNoNotice()
    {
        QTemporaryDir root;
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;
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
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        FakeDesktopNotifier notifier;
        Database db(blocker.fileName() + QStringLiteral("/.rest-beacon"), clock);
        StoreHealthNotices notices(db, notifier);

        L::lang = AppLanguage::zh;
        db.startSession(60, 120, 8);
        db.addRecord();
        db.addRecord();

        QCOMPARE(notifier.notices().size(), 1);
        QCOMPARE(notifier.notices().first().title, QStringLiteral("无法保存记录"));
    }
};

QTEST_GUILESS_MAIN(StoreHealthNoticesTest)
#include "StoreHealthNoticesTest.moc"
