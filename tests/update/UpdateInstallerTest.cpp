#include "update/core/UpdateInstaller.h"
#include "../support/NearlyFullDisk.h"
#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateChecksum.h"
#include "update/core/UpdateVersion.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A user id the test pretends to run as; the sandbox's files are given to it.
constexpr uint kUser = 4321;

// Gives an empty array when the file cannot be opened, so a file that was never created compares
// equal to an empty value.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written; a short write counts as failure.
bool write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Blocks for at most 30 seconds; a timeout and a non-zero exit status both give false.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// A throw-away folder with a stand-in for xdg-open that records what it was asked to show,
// and the environment in which the script finds it.
class Sandbox final {
public:
    // Sets up bin/xdg-open first, because environment() puts this bin folder ahead of the rest of
    // PATH and the script looks the opener up by name.
    Sandbox()
    {
        QDir(path()).mkpath("bin");
        write(path() + "/bin/xdg-open",
              "#!/bin/bash\nprintf '%s\\n' \"$1\" >> \"$RESTBEACON_TEST_OPENED\"\n");
        // Read and execute for the owner, so the shell can run it by name.
        QFile::setPermissions(path() + "/bin/xdg-open", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    QString path() const { return m_dir.path(); }
    QString opened() const { return path() + "/opened.txt"; }
    // The test expects the relaunched program to write "relaunched", a space and the target path
    // here; its presence is how a relaunch is detected.
    QString marker() const { return path() + "/relaunched.txt"; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", path() + "/bin:" + environment.value("PATH"));
        environment.insert("RESTBEACON_TEST_OPENED", opened());
        environment.insert("RESTBEACON_PROBE_MARKER", marker());
        return environment;
    }

    // The installed program: "old program" in `folder` under the sandbox.
    QString installTarget(const QString& folder) const
    {
        // mkpath accepts the nested folder names with spaces and shell characters used by the data
        // rows.
        QDir(path()).mkpath(folder);
        const QString target = path() + "/" + folder + "/restbeacon";
        write(target, "old program");
        // Owner read, write and execute, so the owner may replace and run it.
        QFile::setPermissions(target,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return target;
    }

    // A release archive whose bin/restbeacon is made by `makeMember` in a fresh tree.
    QString archive(const std::function<void(const QString& member)>& makeMember) const
    {
        // The counter gives each call a new tree and archive name, so two archives in one sandbox
        // never share members; the first call makes tree-1 and downloads/release-1.tar.gz.
        const QString tree = path() + "/tree-" + QString::number(++m_archives);
        QDir(tree).mkpath("bin");
        makeMember(tree + "/bin/restbeacon");
        QDir(path()).mkpath("downloads");
        const QString archive = path() + "/downloads/release-" + QString::number(m_archives) + ".tar.gz";
        // Packs only bin/restbeacon, with a path relative to the tree; if tar fails, the whole run
        // stops.
        if (!run("tar", {"-czf", archive, "-C", tree, "bin/restbeacon"}))
            qFatal("tar could not pack the test archive");
        return archive;
    }

    // Lists folders beside the target that match the staging prefix; QDir::Hidden is needed
    // because the names start with a dot.
    QStringList stagingFolders(const QString& target) const
    {
        return QDir(QFileInfo(target).absolutePath())
            .entryList({".restbeacon-update-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    // QTemporaryDir deletes the sandbox and everything in it when the Sandbox is destroyed.
    QTemporaryDir m_dir;
    // Mutable so archive(), a const method, can still advance the count.
    mutable int m_archives = 0;
};

// Copies the relaunch probe in as the archive member, which the installer accepts as a program.
void probeMember(const QString& member)
{
    QFile::copy(RELAUNCH_PROBE, member);
}

// Sets both owner and group to user; changing owners needs privilege, and if chown fails the whole
// run stops.
void giveTo(const QString& path, uint user)
{
    if (chown(QFile::encodeName(path).constData(), user, user) != 0)
        qFatal("the installer test needs to change file owners");
}

// Whether a process runs (a zombie waiting for its parent has ended).
bool running(qint64 pid)
{
    // An empty read, from a process that no longer exists, makes lastIndexOf give -1 and state 1,
    // which the first check rejects.
    const QByteArray stat = read("/proc/" + QString::number(pid) + "/stat");
    // The state letter sits two characters after the last ')', since the command name in
    // parentheses may itself contain ')'. For "1234 (cat) S 1" the ')' is at 9 and the state at
    // 11, giving 'S'.
    const qsizetype state = stat.lastIndexOf(')') + 2;
    // Zombie and dead states count as ended, so a child that its parent has not yet reaped is not
    // reported as running.
    return state > 1 && state < stat.size() && stat[state] != 'Z' && stat[state] != 'X';
}

// Stands in for the running program: it ends when its input is closed.
class RunningProgram final {
public:
    // cat ends only when its input closes, so the process lives exactly as long as the test wants.
    RunningProgram()
    {
        m_process.start("cat", {});
        // processId() is only a real id once the process has started, and that id is handed to the
        // script or installer.
        m_process.waitForStarted();
    }
    ~RunningProgram() { end(); }
    qint64 pid() const { return m_process.processId(); }
    // Closing the write channel gives cat end-of-file; waitForFinished then blocks until it has
    // exited.
    void end()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};
} // namespace

// Each slot builds its own Sandbox, so no files carry over between slots or data rows.
class UpdateInstallerTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Folder names full of characters a shell treats specially; the script must pass them through
    // as plain path text and still replace the right file.
    void scriptReplacesTheProgramOnceItHasEnded_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces") << "my programs/rest beacon";
        QTest::newRow("single quote") << "it's";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("dollar") << "$HOME and ${PATH}";
        QTest::newRow("backtick") << "`touch pwned`";
        QTest::newRow("leading dash") << "-rf";
    }

    void scriptReplacesTheProgramOnceItHasEnded()
    {
        QFETCH(QString, folder);
        Sandbox box;
        const QString target = box.installTarget(folder);
        // A staging folder beside the target, with the prefix that stagingFolders matches, holding
        // the new program as the installer would leave it.
        const QString staging = QFileInfo(target).absolutePath() + "/.restbeacon-update-test";
        QVERIFY(QDir().mkpath(staging));
        const QString staged = staging + "/restbeacon";
        QVERIFY(QFile::copy(RELAUNCH_PROBE, staged));
        QDir(box.path()).mkpath("downloads");
        const QString script = box.path() + "/downloads/" + UpdateInstaller::kScriptName;
        QVERIFY(write(script, UpdateInstaller::scriptText()));

        RunningProgram program;
        QProcess bash;
        bash.setProcessEnvironment(box.environment());
        // The arguments are the pid to wait for, the staged program, the target and the staged
        // file's SHA-256. The checksum is passed in upper case, so the script must accept either
        // letter case.
        bash.start("/bin/bash", {script, QString::number(program.pid()), staged, target,
                                 UpdateChecksum::ofFile(staged).value().toUpper()});
        // While the program runs, the script waits and the program stays.
        QVERIFY(!bash.waitForFinished(300));
        QCOMPARE(read(target), QByteArray("old program"));

        program.end();
        QVERIFY(bash.waitForFinished(10000));
        QCOMPARE(bash.exitCode(), 0);
        QCOMPARE(read(target), read(RELAUNCH_PROBE));
        // QTRY_COMPARE because the relaunched program writes the marker on its own, possibly after
        // the script has already exited.
        QTRY_COMPARE(read(box.marker()), "relaunched " + QFile::encodeName(target) + "\n");
        // On success the script removes itself and the staging folder, and opens nothing, so
        // opened.txt is never created.
        QVERIFY(!QFile::exists(script));
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(!QFile::exists(box.opened()));
        QVERIFY(!QFile::exists(box.path() + "/pwned"));
    }

    void scriptKeepsTheProgramWhenTheStagedFileChanged()
    {
        Sandbox box;
        const QString target = box.installTarget("app");
        const QString staging = box.path() + "/app/.restbeacon-update-test";
        QVERIFY(QDir().mkpath(staging));
        QVERIFY(QFile::copy(RELAUNCH_PROBE, staging + "/restbeacon"));
        QDir(box.path()).mkpath("downloads");
        const QString script = box.path() + "/downloads/" + UpdateInstaller::kScriptName;
        QVERIFY(write(script, UpdateInstaller::scriptText()));

        QProcess bash;
        bash.setProcessEnvironment(box.environment());
        // The pid is one the test expects not to be running, so the script does not wait. The last
        // argument is a checksum that the staged probe does not have.
        bash.start("/bin/bash", {script, "999999999", staging + "/restbeacon", target, QString(64, '0')});
        QVERIFY(bash.waitForFinished(10000));
        // Exit status 1 marks the refused install, and the target keeps its old content.
        QCOMPARE(bash.exitCode(), 1);
        QCOMPARE(read(target), QByteArray("old program"));
        QVERIFY(!QFileInfo::exists(staging));
        QVERIFY(!QFile::exists(script));
        // On refusal the script still removes the staging folder and itself, then opens downloads,
        // the folder it was written in. No relaunch marker appears.
        QTRY_COMPARE(read(box.opened()), QFile::encodeName(box.path() + "/downloads") + "\n");
        QVERIFY(!QFile::exists(box.marker()));
    }

    void installerStagesAndStartsTheScriptThenQuits()
    {
        Sandbox box;
        const QString target = box.installTarget("opt/restbeacon folder");
        // The target and its folder belong to kUser, matching effectiveUid below; the "foreign"
        // row shows that a mismatch stops the install.
        giveTo(target, kUser);
        giveTo(QFileInfo(target).absolutePath(), kUser);
        const QString archive = box.archive(probeMember);
        RunningProgram program;

        QStringList started;
        bool quit = false;
        UpdateInstaller::Environment environment;
        environment.executable = target;
        environment.effectiveUid = kUser;
        environment.processId = program.pid();
        environment.platformKey = ReleasePlatform::running().key;
        environment.startDetached = [&box, &started](const QString& program, const QStringList& arguments) {
            started = QStringList{program} + arguments;
            QProcess process;
            process.setProcessEnvironment(box.environment());
            process.setProgram(program);
            process.setArguments(arguments);
            return process.startDetached();
        };
        // A successful install must not fall back to showing the folder.
        environment.openFolder = [](const QString&) { QFAIL("nothing should be opened"); };
        environment.quit = [&quit] { quit = true; };

        const UpdateInstaller installer(environment);
        // The checksum given is the archive's own, so it matches; the restarting outcome comes
        // with quit having been called.
        QCOMPARE(installer.install(archive, UpdateChecksum::ofFile(archive).value()),
                 UpdateInstaller::Outcome::restarting);
        QVERIFY(quit);
        const QString script = box.path() + "/downloads/" + UpdateInstaller::kScriptName;
        QCOMPARE(started.mid(0, 3), (QStringList{"/bin/bash", script, QString::number(program.pid())}));
        QCOMPARE(started.at(4), target);
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(script).constData(), &info), 0);
        // Owner read and write only on the script file.
        QCOMPARE(info.st_mode & 0777, 0600u);
        // Nothing is replaced while the program still runs.
        QCOMPARE(read(target), QByteArray("old program"));

        program.end();
        // Gives the detached script up to ten seconds to notice the end, check the staged file and
        // move it into place.
        QTRY_COMPARE_WITH_TIMEOUT(read(target), read(RELAUNCH_PROBE), 10000);
        QTRY_VERIFY(read(box.marker()).startsWith("relaunched"));
        QTRY_VERIFY(!QFile::exists(script));
        QVERIFY(box.stagingFolders(target).isEmpty());
        // The downloaded archive is kept after the install.
        QVERIFY(QFile::exists(archive));
    }

    // Stale staging folders beside the target are removed when install starts, even though this
    // install then fails.
    void staleStagingFoldersGoBeforeAnInstall()
    {
        Sandbox box;
        const QString target = box.installTarget("app");
        const QString folder = QFileInfo(target).absolutePath();
        giveTo(target, kUser);
        giveTo(folder, kUser);
        // Left by installs that were cut short: one holding a whole program, one a link to
        // the user's own folder, whose files must stay.
        QVERIFY(QDir(folder).mkpath(".restbeacon-update-a1B2c3/bin"));
        QVERIFY(write(folder + "/.restbeacon-update-a1B2c3/restbeacon", "a whole program"));
        QVERIFY(QDir(box.path()).mkpath("documents"));
        QVERIFY(write(box.path() + "/documents/thesis.txt", "the user's"));
        // A symbolic link named like a staging folder and pointing into documents; removing it
        // must not delete anything through it.
        QVERIFY(QFile::link(box.path() + "/documents", folder + "/.restbeacon-update-zzzzzz"));
        // Not a name of ours.
        QVERIFY(QDir(folder).mkpath(".restbeacon-update-settings"));
        // The member is plain text, so the install ends with the folder opened; the clean-up must
        // happen all the same.
        const QString archive = box.archive([](const QString& member) { write(member, "not a program"); });

        UpdateInstaller::Environment environment;
        environment.executable = target;
        environment.effectiveUid = kUser;
        environment.processId = 999999999;
        environment.platformKey = ReleasePlatform::running().key;
        environment.openFolder = [](const QString&) {};
        QCOMPARE(UpdateInstaller(environment).install(archive, UpdateChecksum::ofFile(archive).value()),
                 UpdateInstaller::Outcome::openedFolder);
        // Both stale entries are gone, and only the folder with the foreign name remains.
        QCOMPARE(box.stagingFolders(target), QStringList{".restbeacon-update-settings"});
        QVERIFY(!QFileInfo(folder + "/.restbeacon-update-zzzzzz").isSymLink());
        // The link's destination still holds its file.
        QCOMPARE(read(box.path() + "/documents/thesis.txt"), QByteArray("the user's"));
        QCOMPARE(read(target), QByteArray("old program"));
    }

    // When the unpacking helper is killed outright, its tar must not keep running.
    void unpackingEndsWithTheProgram()
    {
        Sandbox box;
        const QString target = box.installTarget("app");
        giveTo(target, kUser);
        giveTo(QFileInfo(target).absolutePath(), kUser);
        const QString archive = box.archive(probeMember);
        // A tar that takes its time, and says who it is.
        const QString tarPid = box.path() + "/tar.pid";
        QVERIFY(write(box.path() + "/bin/tar",
                      "#!/bin/bash\necho $$ > \"$RESTBEACON_TEST_TAR_PID\"\nexec sleep 60\n"));
        QVERIFY(
            QFile::setPermissions(box.path() + "/bin/tar", QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcess program;
        QProcessEnvironment environment = box.environment();
        environment.insert("RESTBEACON_TEST_TAR_PID", tarPid);
        program.setProcessEnvironment(environment);
        program.start(UNPACK_PROBE, {archive, target, QString::number(kUser)});
        // The trailing newline shows that echo finished writing, so a partial number is never
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(read(tarPid).endsWith('\n'), 10000);
        const qint64 tar = read(tarPid).trimmed().toLongLong();
        QVERIFY(running(tar));

        // Killed: no clean-up of its own runs, yet the unpacking stops with it.
        program.kill();
        QVERIFY(program.waitForFinished(5000));
        // The tar must end within five seconds; running() counts a zombie as ended.
        QTRY_VERIFY_WITH_TIMEOUT(!running(tar), 5000);
    }

    // Each situation must leave the program as it was. All of them except a mismatched checksum
    // end with the downloads folder opened, while the mismatch is refused without opening
    // anything.
    void installerLeavesTheProgramAlone_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<UpdateInstaller::Outcome>("outcome");
        QTest::newRow("symbolic link member") << "symlink" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("not a program") << "text" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("archive changed") << "changed" << UpdateInstaller::Outcome::refused;
        QTest::newRow("program of another user") << "foreign" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("folder others may write") << "shared" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("read-only folder") << "readonly" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("root") << "root" << UpdateInstaller::Outcome::openedFolder;
        QTest::newRow("disk full for the script") << "disk full" << UpdateInstaller::Outcome::openedFolder;
    }

    void installerLeavesTheProgramAlone()
    {
        QFETCH(QString, situation);
        QFETCH(UpdateInstaller::Outcome, outcome);
        Sandbox box;
        const QString target = box.installTarget("app");
        const QString folder = QFileInfo(target).absolutePath();
        giveTo(target, kUser);
        giveTo(folder, kUser);
        // symlink makes the member a link to the probe, text makes it a shell script, and every
        // other situation packs the real probe, so only that situation's own change differs.
        const QString archive = box.archive([&situation](const QString& member) {
            if (situation == "symlink")
                QFile::link(RELAUNCH_PROBE, member);
            else if (situation == "text")
                write(member, "#!/bin/sh\necho not a program\n");
            else
                probeMember(member);
        });
        // The archive's true checksum, replaced in the changed case by 64 'a' digits that differ
        // from it.
        QString sha = UpdateChecksum::ofFile(archive).value();
        if (situation == "changed")
            sha = QString(64, 'a');
        // foreign hands the target to another user, so it no longer matches effectiveUid.
        if (situation == "foreign")
            giveTo(target, kUser + 1);
        if (situation == "shared")
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        // The owner may list the folder but not write to it.
        if (situation == "readonly")
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        bool started = false;
        QStringList opened;
        UpdateInstaller::Environment environment;
        environment.executable = target;
        // root runs the installer as uid 0 while the files stay owned by kUser.
        environment.effectiveUid = situation == "root" ? 0 : kUser;
        environment.processId = 999999999;
        environment.platformKey = ReleasePlatform::running().key;
        environment.startDetached = [&started](const QString&, const QStringList&) { return started = true; };
        environment.openFolder = [&opened](const QString& path) { opened.append(path); };
        // Quitting would end the running program, so any call fails the test.
        environment.quit = [] { QFAIL("the program must keep running"); };

        {
            // Room for part of the script only; the program is unpacked by tar, elsewhere.
            std::optional<NearlyFullDisk> disk;
            // NearlyFullDisk lives only inside this block, so the space is freed before the checks
            // below.
            if (situation == "disk full")
                disk.emplace(100);
            QCOMPARE(UpdateInstaller(environment).install(archive, sha), outcome);
        }
        // Restores owner read, write and execute for the shared and readonly cases, so the checks
        // and the Sandbox's removal can work in the folder.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!started);
        QCOMPARE(read(target), QByteArray("old program"));
        QVERIFY(box.stagingFolders(target).isEmpty());
        // The folder opened is downloads for openedFolder outcomes, and nothing is opened for
        // refused.
        QCOMPARE(opened, outcome == UpdateInstaller::Outcome::openedFolder
                             ? QStringList{box.path() + "/downloads"}
                             : QStringList{});
        // No script file is left in downloads in any situation.
        QVERIFY(!QFile::exists(box.path() + "/downloads/" + UpdateInstaller::kScriptName));
    }
};

// QTEST_GUILESS_MAIN builds a QCoreApplication; these tests use no widgets.
QTEST_GUILESS_MAIN(UpdateInstallerTest)
#include "UpdateInstallerTest.moc"
