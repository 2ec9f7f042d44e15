/*
 * Exercises Probe, a trace writer that BuildInfo switches on or off and that appends time-stamped
 * lines to one log file. Each test builds a Probe on a file inside a temporary folder, calls log
 * with a lambda that builds the message, then checks the file on disk: whether it exists, its
 * bytes, its mode, and what it left alone. A ManualClock is passed in where the time stamps must
 * be exact.
 */
#include "model/Probe.h"
#include "model/ManualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Only the identifier differs between the two builds. The trailing .dev segment turns tracing on,
// and the version holds no "test".
const BuildInfo kDevBuild{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0.0")};
const BuildInfo kReleaseBuild{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0.0")};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    // The same QTemporaryDir serves every test, so its contents are removed and the folder is
    // recreated at the same path. Otherwise a log left by one test would show up as existing
    // content in the next.
    void cleanup() { QVERIFY(QDir(m_dir.path()).removeRecursively() && QDir().mkpath(m_dir.path())); }

    // The rows pin down the rule: the identifier must end with the exact, case-sensitive suffix
    // .dev, while the version only has to contain lower-case "test" anywhere. A null identifier
    // and version give no tracing.
    void tracingFollowsTheBuild_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("traces");
        QTest::newRow("development build") << "app.restbeacon.Restbeacon.dev"
                                           << "1.0.0" << true;
        QTest::newRow(".Dev is not development") << "app.restbeacon.Restbeacon.Dev"
                                                 << "1.0.0" << false;
        QTest::newRow("dev inside the identifier") << "app.restbeacon.dev.Restbeacon"
                                                   << "1.0.0" << false;
        QTest::newRow("test version") << "app.restbeacon.Restbeacon"
                                      << "2.0-test" << true;
        QTest::newRow("test anywhere in the version") << "app.restbeacon.Restbeacon"
                                                      << "2.0-testing1" << true;
        QTest::newRow("TEST version") << "app.restbeacon.Restbeacon"
                                      << "2.0-TEST" << false;
        QTest::newRow("release") << "app.restbeacon.Restbeacon"
                                 << "2.0" << false;
        QTest::newRow("nothing known") << QString() << QString() << false;
    }
    void tracingFollowsTheBuild()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, version);
        QFETCH(bool, traces);
        const BuildInfo build{identifier, version};
        QCOMPARE(Probe::tracesFor(build), traces);
        Probe probe(build, path());
        QCOMPARE(probe.enabled(), traces);
        probe.log([] { return QStringLiteral("hide()"); });
        QCOMPARE(QFile::exists(path()), traces);
    }

    void productionBuildsWriteToTheFixedPath()
    {
        // Without a path argument the probe reports a fixed location, even for a release build
        // whose tracing is off.
        QCOMPARE(Probe(kReleaseBuild).path(), QStringLiteral("/tmp/restbeacon-dev-probe.log"));
    }

    void disabledTracingNeverBuildsTheMessage()
    {
        Probe probe(kReleaseBuild, path());
        int built = 0;
        // The message comes as a lambda so a disabled probe can skip building it; the counter
        // proves the lambda never ran.
        probe.log([&] {
            ++built;
            return QStringLiteral("costly");
        });
        QCOMPARE(built, 0);
        QVERIFY(!QFile::exists(path()));
    }

    void appendsTimeStampedUtf8LinesAfterExistingContent()
    {
        QVERIFY(writeFile(path(), "earlier\n"));
        ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 998)));
        Probe probe(kDevBuild, path(), &clock);

        probe.log([] { return QStringLiteral("onWorkDone -> alerting"); });
        // Moving 2 ms from 23:59:59.998 crosses midnight, so the second stamp reads 00:00:00.000.
        // Stamps carry only the time of day with milliseconds, no date.
        clock.advance(2ms);
        probe.log([] {
            return QString::fromUtf8("watchdog: \xE2\x80\x94 \xE2\x86\x92 \xE2\x89\xA4"
                                     "2pt");
        });

        QCOMPARE(readAll(path()), QByteArray("earlier\n"
                                             "[23:59:59.998] onWorkDone -> alerting\n"
                                             "[00:00:00.000] watchdog: \xE2\x80\x94 \xE2\x86\x92 \xE2\x89\xA4"
                                             "2pt\n"));
    }

    void createsThePrivateFileAndRecreatesItWhenDeleted()
    {
        ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(14, 3, 7, 512)));
        Probe probe(kDevBuild, path(), &clock);
        probe.log([] { return QStringLiteral("hide()"); });

        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so the file
        // must be exactly owner read and write and nothing more.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
        QCOMPARE(readAll(path()), QByteArray("[14:03:07.512] hide()\n"));

        // Deleting the log under a live probe is not an error. The next line recreates the file
        // holding only that line, and tracing stays on.
        QVERIFY(QFile::remove(path()));
        probe.log([] { return QStringLiteral("again"); });
        QCOMPARE(readAll(path()), QByteArray("[14:03:07.512] again\n"));
        QVERIFY(probe.enabled());
    }

    void refusesAnythingButItsOwnPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link to a file") << "symlink";
        QTest::newRow("dangling symbolic link") << "dangling";
        QTest::newRow("directory") << "directory";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("second name of another file") << "hardlink";
    }
    void refusesAnythingButItsOwnPlainFile()
    {
        QFETCH(QString, kind);
        const QString victim = m_dir.filePath(QStringLiteral("victim"));
        if (kind == QLatin1String("symlink")) {
            QVERIFY(writeFile(victim, "precious\n"));
            QVERIFY(QFile::link(victim, path()));
        } else if (kind == QLatin1String("dangling")) {
            QVERIFY(QFile::link(victim, path()));
        } else if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkdir(path()));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        } else {
            QVERIFY(writeFile(victim, "precious\n"));
            // A hard link gives the victim a second name, so the log path is a regular file that
            // shares its contents with another name.
            QCOMPARE(::link(QFile::encodeName(victim).constData(), QFile::encodeName(path()).constData()), 0);
        }

        Probe probe(kDevBuild, path());
        probe.log([] { return QStringLiteral("first"); });
        // One refused write turns the probe off for good, and the second lambda must not even be
        // called.
        QVERIFY(!probe.enabled());

        int built = 0;
        probe.log([&] {
            ++built;
            return QStringLiteral("second");
        });
        QCOMPARE(built, 0);
        // The victim must keep its bytes, and following the dangling link must not create its
        // target. A directory or FIFO has no victim to check.
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFile::exists(victim));
        else if (kind != QLatin1String("directory") && kind != QLatin1String("fifo"))
            QCOMPARE(readAll(victim), QByteArray("precious\n"));
    }

private:
    QString path() const { return m_dir.filePath(QStringLiteral("probe.log")); }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(ProbeTest)
#include "ProbeTest.moc"
