#include "platform/linux/SingleInstanceLock.h"
#include "core/model/BuildInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SingleInstanceLockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondInstanceIsRefusedWhileTheFirstRuns()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("restbeacon-test.lock"));
        auto first = std::make_unique<SingleInstanceLock>(path);
        QVERIFY(first->tryLock());
        QVERIFY(first->tryLock()); // asking again keeps it

        SingleInstanceLock second(path);
        QVERIFY(!second.tryLock());
        QVERIFY(!second.isLocked());
        QVERIFY(first->isLocked());

        first.reset(); // the first copy quits
        QVERIFY(second.tryLock());
    }

    void aLockLeftByACrashedCopyIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("restbeacon-test.lock"));
        // A copy that ended without removing its lock: a process id that no longer runs.
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                    QSysInfo::machineHostName().toUtf8() + '\n');
        stale.close();

        SingleInstanceLock lock(path);
        QVERIFY(lock.tryLock());
    }

    void eachBuildHasItsOwnLockInThePrivateRuntimeFolder()
    {
        const QString release = SingleInstanceLock::defaultPath(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QString()});
        const QString development = SingleInstanceLock::defaultPath(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QString()});
        QVERIFY(release != development);
        const QFileInfo folder(QFileInfo(release).path());
        QVERIFY(folder.isDir());
        QCOMPARE(folder.permissions() &
                     (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
                 QFile::Permissions());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceLockTest)
#include "SingleInstanceLockTest.moc"
