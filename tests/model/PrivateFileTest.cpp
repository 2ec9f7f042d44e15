#include "../support/TempHome.h"

#include "model/L.h"
#include "model/PrivateFile.h"
#include "model/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}
} // namespace

class PrivateFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A link planted under the name, or left as the name of a temporary, is replaced or
    // removed; the file it points at keeps what it held.
    void aPlantedLinkIsReplacedNotFollowed()
    {
        const TempHome home;
        const QString folder = home.path() + "/.cache/restbeacon";
        QVERIFY(!PrivateFolder::claimWithParent(folder));
        const QString letter = home.path() + "/letter.txt";
        writeFile(letter, "mine");
        QVERIFY(QFile::link(letter, folder + "/icon.png"));

        QCOMPARE(PrivateFile::write(folder, "icon.png", "picture"), std::nullopt);
        QCOMPARE(contents(letter), QByteArray("mine"));
        QVERIFY(!QFileInfo(folder + "/icon.png").isSymLink());
        QCOMPARE(contents(folder + "/icon.png"), QByteArray("picture"));
        struct stat info {};
        QCOMPARE(lstat(QFile::encodeName(folder + "/icon.png").constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    // A write killed halfway leaves its temporary; the next write into the folder removes
    // it, and a link left under such a name goes itself, not what it points at.
    void aKilledWritesTemporaryGoesAtTheNextWrite()
    {
        const TempHome home;
        const QString folder = home.path() + "/.cache/restbeacon";
        QVERIFY(!PrivateFolder::claimWithParent(folder));
        const QString letter = home.path() + "/letter.txt";
        writeFile(letter, "mine");
        const QString prefix = QString::fromLatin1(PrivateFile::kTemporaryPrefix);
        writeFile(folder + "/" + prefix + "k1ll3d", "half a pic");
        QVERIFY(QFile::link(letter, folder + "/" + prefix + "planted"));
        writeFile(folder + "/notice-icon.png", "kept");

        QCOMPARE(PrivateFile::write(folder, "share.png", "card"), std::nullopt);
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"notice-icon.png", "share.png"}));
        QCOMPARE(contents(letter), QByteArray("mine"));
        QCOMPARE(contents(folder + "/notice-icon.png"), QByteArray("kept"));
    }

    void aFolderThatIsNoFolderIsNotWrittenIn()
    {
        const TempHome home;
        const QString elsewhere = home.path() + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, home.path() + "/linked"));
        QVERIFY(PrivateFile::write(home.path() + "/linked", "icon.png", "picture").has_value());
        QVERIFY(QDir(elsewhere).isEmpty());
    }

    // Why a write was refused is said in the interface language, not in the system's.
    void aRefusedWriteIsSaidInTheInterfaceLanguage()
    {
        const TempHome home;
        const QString gone = home.path() + "/gone";
        const AppLanguage language = L::lang;
        L::lang = AppLanguage::zh;
        QCOMPARE(PrivateFile::write(gone, "icon.png", "picture"),
                 std::optional<QString>("文件或文件夹不存在"));
        L::lang = AppLanguage::en;
        QCOMPARE(PrivateFile::write(gone, "icon.png", "picture"),
                 std::optional<QString>("No such file or folder"));
        L::lang = language;
    }
};

QTEST_GUILESS_MAIN(PrivateFileTest)
#include "PrivateFileTest.moc"
