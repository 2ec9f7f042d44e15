#include "../support/ScopedUmask.h"
#include "../support/TempHome.h"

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
        QTest::addColumn<bool>("ready");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("our folder open to everyone") << "open folder" << true;
        QTest::newRow("a link to a folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("someone else's folder") << "foreign folder" << false;
    }

    void onlyARealFolderOfOursIsMadePrivate()
    {
        QFETCH(QString, found);
        QFETCH(bool, ready);
        // Folders are made under the widest mask a user may have set.
        const ScopedUmask mask(0);
        const TempHome home;
        const QString cache = home.path() + "/missing/.cache";
        const QString folder = cache + "/restbeacon";
        const QString elsewhere = home.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        QCOMPARE(chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
        if (found != QLatin1String("nothing"))
            QVERIFY(QDir().mkpath(cache));
        if (found == QLatin1String("open folder")) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0777), 0);
        } else if (found == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (found == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
        } else if (found == QLatin1String("foreign folder")) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0755), 0);
            if (chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
                QSKIP("Only root can give a folder to someone else");
        }

        QCOMPARE(PrivateFolder::ensure(folder), ready);
        if (ready) {
            QCOMPARE(modeOf(folder), 0700);
            // The folders made above it are private too.
            if (found == QLatin1String("nothing"))
                QCOMPARE(modeOf(home.path() + "/missing"), 0700);
            return;
        }
        // Nothing was changed, through the link or otherwise.
        QCOMPARE(modeOf(elsewhere), 0755);
        QVERIFY(QDir(elsewhere).isEmpty());
        if (found == QLatin1String("link"))
            QVERIFY(QFileInfo(folder).isSymLink());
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
