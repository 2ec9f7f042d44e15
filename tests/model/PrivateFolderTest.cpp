/*
 * Checks PrivateFolder::claim against what may already stand at the cache path: nothing, an open
 * folder of ours, a link, a file, another user's folder, or a file or dangling link where a folder
 * above it should be. When the claim succeeds, the folder and any folder it made above must end at
 * mode 0700 even under a zero umask. When refused, the returned FolderRefusal must name the right
 * folder in both interface languages, and nothing on disk may change. Modes are read without
 * following links, so the test sees a link itself rather than its target.
 */
#include "../support/ScopedUmask.h"
#include "../support/TempHome.h"

#include "model/L.h"
#include "model/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// The mode bits of `path` itself (a link is not followed); -1 when it is missing.
int modeOf(const QString& path)
{
    struct stat info {};
    // lstat reports a link's own mode without following it. The 07777 mask keeps the setuid,
    // setgid and sticky bits as well as the permissions, so a comparison with 0700 is exact.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}
} // namespace

class PrivateFolderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyARealFolderOfOursIsMadePrivate_data()
    {
        QTest::addColumn<QString>("found");
        // ready is true when claim must return no refusal; the message columns are then empty and
        // unused.
        QTest::addColumn<bool>("ready");
        // What the user is told, with %1 for the folder.
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("nothing") << "nothing" << true << QString() << QString();
        QTest::newRow("our folder open to everyone") << "open folder" << true << QString() << QString();
        QTest::newRow("a link to a folder")
            << "link" << false
            << "“%1” is a link, not a folder of Restbeacon's own; nothing is written through it."
            << "“%1”是一个链接，不是 Restbeacon 自己的文件夹，不会写入其中。";
        QTest::newRow("a file") << "file" << false << "“%1” is not a folder."
                                << "“%1”不是文件夹。";
        QTest::newRow("someone else's folder")
            << "foreign folder" << false << "The folder “%1” belongs to another user."
            << "文件夹“%1”属于另一个用户。";
        QTest::newRow("a file where a folder above it should be")
            << "file above" << false << "The folder “%1” cannot be used: Not a directory"
            << "无法使用文件夹“%1”：Not a directory";
        // A cause with words of its own is said in the interface language.
        QTest::newRow("a dangling link where a folder above it should be")
            << "dangling link above" << false << "The folder “%1” cannot be used: No such file or folder"
            << "无法使用文件夹“%1”：文件或文件夹不存在";
    }

    void onlyARealFolderOfOursIsMadePrivate()
    {
        QFETCH(QString, found);
        QFETCH(bool, ready);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // Folders are made under the widest mask a user may have set.
        const ScopedUmask mask(0);
        const TempHome home;
        const QString cache = home.path() + "/missing/.cache";
        const QString folder = cache + "/restbeacon";
        const QString elsewhere = home.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        // elsewhere gets a known 0755 so that any chmod done through a link shows up as a change.
        QCOMPARE(chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
        // These three cases leave cache missing, so claim must make, or fail to make, the folders
        // above. In the other cases the parents exist and only the last component is under test.
        if (found != QLatin1String("nothing") && found != QLatin1String("file above") &&
            found != QLatin1String("dangling link above"))
            QVERIFY(QDir().mkpath(cache));
        if (found == QLatin1String("open folder")) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
        } else if (found == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (found == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
        } else if (found == QLatin1String("file above")) {
            QFile file(home.path() + "/missing");
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
        } else if (found == QLatin1String("dangling link above")) {
            QVERIFY(QDir().mkpath(home.path() + "/missing"));
            // home/missing exists, but .cache is a link to a path that does not exist, so
            // following it cannot reach a folder.
            QVERIFY(QFile::link(home.path() + "/nowhere", cache));
        } else if (found == QLatin1String("foreign folder")) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0755), 0);
            // Giving the folder to another owner needs privileges; without them the case is
            // reported as skipped, not passed.
            if (chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
                QSKIP("Only root can give a folder to someone else");
        }

        const std::optional<FolderRefusal> refusal = PrivateFolder::claim(folder);
        // refusal is empty exactly when ready is true, so a refused success case and an accepted
        // failure case both fail here.
        QCOMPARE(!refusal, ready);
        if (ready) {
            QCOMPARE(modeOf(folder), 0700);
            // The folders made above it are private too.
            if (found == QLatin1String("nothing"))
                QCOMPARE(modeOf(home.path() + "/missing"), 0700);
            return;
        }
        // The refused folder is named, the one that a missing folder above stood in the way of.
        const QString named = found == QLatin1String("file above") ? cache : folder;
        const AppLanguage language = L::lang;
        L::lang = AppLanguage::en;
        // message() follows L::lang at call time, so one refusal yields both texts; the previous
        // language is restored afterwards.
        QCOMPARE(refusal->message(), english.arg(named));
        L::lang = AppLanguage::zh;
        QCOMPARE(refusal->message(), chinese.arg(named));
        L::lang = language;
        // Nothing was changed, through the link or otherwise.
        QCOMPARE(modeOf(elsewhere), 0755);
        QVERIFY(QDir(elsewhere).isEmpty());
        // The link itself must still stand, not be replaced by a real folder.
        if (found == QLatin1String("link"))
            QVERIFY(QFileInfo(folder).isSymLink());
        // Another user's folder keeps its 0755 and is not tightened.
        if (found == QLatin1String("foreign folder"))
            QCOMPARE(modeOf(folder), 0755);
        if (found == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("mine"));
        }
    }
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "PrivateFolderTest.moc"
