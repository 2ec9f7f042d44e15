/*
 * Checks how NoticeIcon picks the icon a desktop notice names. It uses the theme name if the theme
 * has one. Otherwise it uses a file URL to a 64×64 copy of the window icon, written under the
 * cache folder in the temporary home, or an empty string when there is no window icon. The second
 * case plants symbolic links at the icon path or at its folder. The links must not be followed,
 * and the folder must end up with mode 0700 even under umask 0.
 */
#include "platform/linux/NoticeIcon.h"
#include "../support/ScopedUmask.h"
#include "../support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

class NoticeIconTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Run from the build folder nothing is installed: the notice still shows our icon,
    // written once to the cache folder.
    void theWindowIconStandsInForAnUninstalledThemeIcon()
    {
        TempHome home;
        // An installed theme icon is named directly, so none of the file-writing branch applies on
        // such a machine.
        if (QIcon::hasThemeIcon(QStringLiteral("restbeacon"))) {
            QCOMPARE(NoticeIcon::reference(), QStringLiteral("restbeacon"));
            return;
        }
        // With an empty window icon, there is nothing to write and the reference is empty.
        QGuiApplication::setWindowIcon(QIcon());
        QCOMPARE(NoticeIcon::reference(), QString());

        QPixmap art(128, 128);
        art.fill(Qt::darkGreen);
        QGuiApplication::setWindowIcon(QIcon(art));
        const QString reference = NoticeIcon::reference();
        QCOMPARE(reference, QUrl::fromLocalFile(NoticeIcon::cachedIconPath()).toString());
        QVERIFY(NoticeIcon::cachedIconPath().startsWith(home.path()));
        const QImage written(NoticeIcon::cachedIconPath());
        // The 128×128 art is written at 64×64; the centre pixel is checked to confirm it is the
        // same picture.
        QCOMPARE(written.size(), QSize(64, 64));
        QCOMPARE(written.pixelColor(32, 32), QColor(Qt::darkGreen));
        // A second call gives the same reference as the first.
        QCOMPARE(NoticeIcon::reference(), reference);
    }

    void theWrittenIconNeverGoesThroughALink_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a link as the icon") << "icon";
        QTest::newRow("a link as the cache folder") << "cache folder";
    }

    void theWrittenIconNeverGoesThroughALink()
    {
        QFETCH(QString, planted);
        // Under the widest mask a user may have set, the folder is still ours alone.
        const ScopedUmask mask(0);
        TempHome home;
        if (QIcon::hasThemeIcon(QStringLiteral("restbeacon")))
            QSKIP("The installed icon is named, nothing is written");
        QPixmap art(128, 128);
        art.fill(Qt::darkBlue);
        QGuiApplication::setWindowIcon(QIcon(art));
        // The user's own file and folder, which the planted links point at.
        QFile letter(home.path() + "/letter.txt");
        QVERIFY(letter.open(QIODevice::WriteOnly) && letter.write("mine") == 4);
        letter.close();
        QVERIFY(QDir().mkpath(home.path() + "/elsewhere"));
        const QString icon = NoticeIcon::cachedIconPath();
        const QString folder = QFileInfo(icon).absolutePath();
        // `written` is true when the link stands at the icon file itself. Then a real icon is
        // still expected in its place. A linked folder must give no icon at all.
        const bool written = planted == QLatin1String("icon");
        if (written) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::link(letter.fileName(), icon));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
            // Only the cache folder's parent is created, so the folder path itself can be the link
            // to "elsewhere".
            QVERIFY(QFile::link(home.path() + "/elsewhere", folder));
        }

        const QString reference = NoticeIcon::reference();
        QVERIFY(letter.open(QIODevice::ReadOnly));
        // Whichever link was planted, neither the user's file nor the folder it points at is
        // changed.
        QCOMPARE(letter.readAll(), QByteArray("mine"));
        QVERIFY(QDir(home.path() + "/elsewhere").isEmpty());
        if (!written) {
            QCOMPARE(reference, QString());
            return;
        }
        QCOMPARE(reference, QUrl::fromLocalFile(icon).toString());
        // The planted link has been replaced by a regular file holding the new icon.
        QVERIFY(!QFileInfo(icon).isSymLink());
        QCOMPARE(QImage(icon).pixelColor(32, 32), QColor(Qt::darkBlue));
        struct stat info {};
        // `lstat` reads the folder entry itself without following a link, and its permission bits
        // must be owner-only.
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }
};

QTEST_MAIN(NoticeIconTest)
#include "NoticeIconTest.moc"
