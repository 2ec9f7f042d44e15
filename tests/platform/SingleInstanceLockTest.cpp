/*
 * Checks `SingleInstanceLock`, a lock file that keeps a second copy of the app from running.
 * `tryLock` takes the lock or keeps one already held. Another process's lock refuses it, and a
 * lock left by a process that no longer runs is taken over. `defaultPath` puts each build's lock
 * in XDG_RUNTIME_DIR. When that gives no lock, the fallback in the data folder is used, and a
 * warning gives the reason. When neither path works, `tryLock` still returns true but nothing is
 * held. `RuntimeDirVariable` sets the variable for one case and puts back the saved value
 * afterwards.
 */
#include "platform/linux/SingleInstanceLock.h"
#include "model/BuildInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// XDG_RUNTIME_DIR as a case needs it, restored afterwards.
class RuntimeDirVariable final {
public:
    // A null value unsets the variable, while an empty one sets it empty. The "unset" fallback
    // case relies on this by passing a default-constructed QString.
    explicit RuntimeDirVariable(const QString& value) : m_saved(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (value.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", value.toUtf8());
    }
    ~RuntimeDirVariable()
    {
        // A null saved value means the variable was absent, so it is removed again rather than set
        // empty.
        if (m_saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_saved);
    }

private:
    QByteArray m_saved;
};

// The release build's id, with no version string.
const BuildInfo kRelease{QStringLiteral("app.restbeacon.Restbeacon"), QString()};

} // namespace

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
        // A second lock object on the same path is refused while the first holds it, and holds
        // nothing itself.
        QVERIFY(!second.tryLock());
        QVERIFY(!second.isLocked());
        QVERIFY(first->isLocked());

        // Destroying the first lock releases it, so the second can now take the path.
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
        // The stale lock holds three lines: the process id of a child that has already exited, the
        // app name and the host name.
        stale.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                    QSysInfo::machineHostName().toUtf8() + '\n');
        stale.close();

        SingleInstanceLock lock(path);
        // The recorded process no longer runs, so the lock is taken over.
        QVERIFY(lock.tryLock());
    }

    void eachBuildHasItsOwnLockInThePrivateRuntimeFolder()
    {
        QTemporaryDir runtime; // created owner-only, as a session's runtime folder is
        RuntimeDirVariable variable(runtime.path());
        const QString release = SingleInstanceLock::defaultPath(kRelease);
        const QString development = SingleInstanceLock::defaultPath(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QString()});
        // The release and development ids give different paths, so both builds can run side by
        // side.
        QVERIFY(release != development);
        QCOMPARE(QFileInfo(release).path(), runtime.path());
        // The file name is "restbeacon-" followed by the build id and ".lock".
        QCOMPARE(QFileInfo(release).fileName(), QStringLiteral("restbeacon-app.restbeacon.Restbeacon.lock"));
    }

    // Where the runtime folder gives no lock, the data folder does, and stderr says why.
    void fallsBackToTheDataFolder_data()
    {
        QTest::addColumn<QString>("runtimeCase");
        QTest::addColumn<QString>("reason");
        QTest::newRow("variable unset")
            << QStringLiteral("unset") << QStringLiteral("XDG_RUNTIME_DIR is not set");
        QTest::newRow("folder not ours")
            << QStringLiteral("foreign") << QStringLiteral("not a private folder");
        QTest::newRow("lock cannot be created") << QStringLiteral("blocked") << QStringLiteral("cannot");
    }

    void fallsBackToTheDataFolder()
    {
        QFETCH(QString, runtimeCase);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QString dataFolder = root.filePath(QStringLiteral("home/.rest-beacon"));
        QString runtimeFolder;
        if (runtimeCase == QLatin1String("foreign")) {
            // Only root can give the folder to a different owner, so the case is skipped
            // otherwise.
            if (::geteuid() != 0)
                QSKIP("handing a folder to another user needs root");
            runtimeFolder = root.filePath(QStringLiteral("runtime"));
            QVERIFY(QDir().mkdir(runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            // The folder is owner-only but now owned by another user, so it is not private to this
            // process.
            QCOMPARE(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534), 0);
        } else if (runtimeCase == QLatin1String("blocked")) {
            // The runtime variable points at a real folder; the lock path is then moved below a
            // plain file so it cannot be created.
            runtimeFolder = root.path();
        }
        RuntimeDirVariable variable(runtimeFolder);
        QString first = SingleInstanceLock::defaultPath(kRelease);
        if (runtimeCase == QLatin1String("blocked")) {
            // A plain file where the lock's folder should be: no lock can be created below it.
            QFile blocker(root.filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            first = blocker.fileName() + QStringLiteral("/restbeacon.lock");
        }

        // The warning must contain the case's reason; `ignoreMessage` expects it and keeps it out
        // of the test output.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(reason)));
        SingleInstanceLock lock(first, SingleInstanceLock::fallbackPath(dataFolder));
        QVERIFY(lock.tryLock());
        QVERIFY(lock.isLocked());
        // The lock ends up in the data folder as "restbeacon.lock".
        QCOMPARE(lock.path(), dataFolder + QStringLiteral("/restbeacon.lock"));
        // The data folder made for the lock is as private as the store makes it.
        QCOMPARE(QFileInfo(dataFolder).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        // A second copy in the same situation meets the first one's lock and stays out quietly.
        SingleInstanceLock second(first, SingleInstanceLock::fallbackPath(dataFolder));
        // The second copy meets the first one's lock at the fallback path and is refused.
        QVERIFY(!second.tryLock());
    }

    void runsUnguardedWhenNoLockCanBeMadeAnywhere()
    {
        QTemporaryDir root;
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Both the main path and the fallback folder lie below a plain file, so neither can hold a
        // lock.
        const QString impossible = blocker.fileName() + QStringLiteral("/restbeacon.lock");

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("running without one")));
        SingleInstanceLock lock(impossible, SingleInstanceLock::fallbackPath(blocker.fileName()));
        // `tryLock` reports success so the app can still start, but `isLocked` shows that no lock
        // is held.
        QVERIFY(lock.tryLock());
        QVERIFY(!lock.isLocked());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceLockTest)
#include "SingleInstanceLockTest.moc"
