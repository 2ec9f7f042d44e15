/*
 * Tests the Linux autostart login item. DesktopEntry quotes the program path for the Exec key and
 * escapes values, and AutostartLoginItem writes, reads back and removes a desktop entry file in
 * the autostart folder. Each test runs inside a TempHome, so defaultDirectory and filePath resolve
 * under a throwaway home folder. status is read from the file itself, so the tests write files by
 * hand to reach each state, and NearlyFullDisk makes writing fail with a full disk.
 */
#include "platform/linux/AutostartLoginItem.h"
#include "../support/NearlyFullDisk.h"
#include "../support/TempHome.h"
#include "model/BuildInfo.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Parent folders are created first. A failing QVERIFY returns from this helper only, not from the
// calling test.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class AutostartLoginItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An argument is quoted only when it holds a blank or a character with meaning in Exec, such
    // as a double quote, dollar, backtick, backslash, single quote or semicolon. Inside the
    // quotes, each double quote, dollar, backtick and backslash gets a backslash.
    void execArgumentsAreQuoted_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain path") << QStringLiteral("/usr/bin/restbeacon")
                                    << QStringLiteral("/usr/bin/restbeacon");
        QTest::newRow("blank") << QStringLiteral("/opt/Rest Beacon/restbeacon")
                               << QStringLiteral("\"/opt/Rest Beacon/restbeacon\"");
        QTest::newRow("double quote") << QStringLiteral("/tmp/a\"b") << QStringLiteral("\"/tmp/a\\\"b\"");
        QTest::newRow("dollar") << QStringLiteral("/tmp/$HOME/x") << QStringLiteral("\"/tmp/\\$HOME/x\"");
        QTest::newRow("backtick") << QStringLiteral("/tmp/`id`") << QStringLiteral("\"/tmp/\\`id\\`\"");
        QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b") << QStringLiteral("\"/tmp/a\\\\b\"");
        QTest::newRow("single quote and semicolon")
            << QStringLiteral("/tmp/it's;x") << QStringLiteral("\"/tmp/it's;x\"");
        // A percent sign is doubled whether or not the argument is quoted, so it cannot be read as
        // a field code such as %u. An empty argument becomes a pair of quotes so it still counts
        // as one argument.
        QTest::newRow("percent is no field code")
            << QStringLiteral("/tmp/100%u") << QStringLiteral("/tmp/100%%u");
        QTest::newRow("percent inside quotes")
            << QStringLiteral("/tmp/a b%f") << QStringLiteral("\"/tmp/a b%%f\"");
        QTest::newRow("non-ASCII stays")
            << QStringLiteral("/home/李/restbeacon") << QStringLiteral("/home/李/restbeacon");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
    }

    void execArgumentsAreQuoted()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(DesktopEntry::quoteExecArgument(argument), quoted);
    }

    // escapeValue runs on the already quoted text, so backslashes are escaped twice: a single
    // backslash in a path becomes two after quoting and four in the value.
    void valuesCannotStartANewKey_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("quoted backslash doubles again")
            << QStringLiteral("\"/tmp/a\\\\b\"") << QStringLiteral("\"/tmp/a\\\\\\\\b\"");
        // A newline becomes backslash and n, keeping text such as Hidden=true on the same line so
        // it cannot form a key of its own. Tab and return are escaped the same way, and a leading
        // blank becomes \s so it is not dropped as leading space.
        QTest::newRow("newline") << QStringLiteral("/tmp/a\nHidden=true")
                                 << QStringLiteral("/tmp/a\\nHidden=true");
        QTest::newRow("tab and return") << QStringLiteral("a\tb\rc") << QStringLiteral("a\\tb\\rc");
        QTest::newRow("leading blank") << QStringLiteral(" x y") << QStringLiteral("\\sx y");
    }

    void valuesCannotStartANewKey()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(DesktopEntry::escapeValue(value), escaped);
    }

    void registerWritesTheEntryAndUnregisterRemovesIt()
    {
        TempHome home;
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QStringLiteral("/opt/Rest Beacon/bin/restbeacon"));
        const QString expectedPath = home.path() + QStringLiteral("/.config/autostart/restbeacon.desktop");
        // With the default directory the file sits under .config/autostart in the temporary home.
        QCOMPARE(item.filePath(), expectedPath);
        QCOMPARE(item.status(), LoginItemStatus::notRegistered);

        const LoginItem::Result registered = item.registerItem();
        QVERIFY2(registered.ok, qPrintable(registered.errorDescription));
        const QByteArray written = readFile(expectedPath);
        QVERIFY(written.startsWith("[Desktop Entry]\n"));
        QVERIFY(written.contains("\nType=Application\n"));
        // The blank in the program path is why the Exec value is quoted.
        QVERIFY(written.contains("\nExec=\"/opt/Rest Beacon/bin/restbeacon\"\n"));
        QCOMPARE(item.status(), LoginItemStatus::enabled);

        QVERIFY(item.unregister().ok);
        QVERIFY(!QFile::exists(expectedPath));
        QCOMPARE(item.status(), LoginItemStatus::notRegistered);
        QVERIFY(item.unregister().ok); // nothing left to remove is no failure
    }

    void statusReadsTheEntry_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<LoginItemStatus>("status");
        const QByteArray ours = "Exec=\"/opt/Rest Beacon/bin/restbeacon\"\n";
        // status is enabled only when the [Desktop Entry] group has Exec equal to the quoted
        // program path and is not switched off by Hidden=true or the enabled=false key. A match
        // inside an action group does not count.
        QTest::newRow("ours") << QByteArray("[Desktop Entry]\nType=Application\n" + ours)
                              << LoginItemStatus::enabled;
        QTest::newRow("hidden") << QByteArray("[Desktop Entry]\n" + ours + "Hidden=true\n")
                                << LoginItemStatus::notRegistered;
        QTest::newRow("switched off in GNOME")
            << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n" + ours)
            << LoginItemStatus::notRegistered;
        QTest::newRow("another program")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/other\n") << LoginItemStatus::notRegistered;
        QTest::newRow("ours only in an action group")
            << QByteArray("[Desktop Entry]\nExec=/usr/bin/other\n[Desktop Action x]\n" + ours)
            << LoginItemStatus::notRegistered;
        QTest::newRow("not a desktop entry") << QByteArray("garbage\n") << LoginItemStatus::notRegistered;
    }

    void statusReadsTheEntry()
    {
        QFETCH(QByteArray, contents);
        QFETCH(LoginItemStatus, status);
        TempHome home;
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QStringLiteral("/opt/Rest Beacon/bin/restbeacon"));
        writeFile(item.filePath(), contents);
        QCOMPARE(item.status(), status);
    }

    void registeringAgainRepairsAStaleEntry()
    {
        TempHome home;
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QStringLiteral("/usr/bin/restbeacon"));
        // A hidden entry pointing at an old path; registering writes a fresh entry, so the old
        // Hidden key does not survive.
        writeFile(item.filePath(), "[Desktop Entry]\nExec=/old/place/restbeacon\nHidden=true\n");
        QVERIFY(item.registerItem().ok);
        QCOMPARE(item.status(), LoginItemStatus::enabled);
        QVERIFY(!readFile(item.filePath()).contains("Hidden"));
    }

    void aFailureIsReportedWithTheSystemsStatus()
    {
        TempHome home;
        // A file where the autostart folder should be: nothing can be written under it.
        writeFile(home.path() + QStringLiteral("/.config/autostart"), "not a folder");
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QStringLiteral("/usr/bin/restbeacon"));
        const LoginItem::Result result = item.registerItem();
        QVERIFY(!result.ok);
        QVERIFY(!result.errorDescription.isEmpty());
        QCOMPARE(item.status(), LoginItemStatus::notRegistered);
    }

    // A disk that fills while the entry is written leaves the earlier entry whole, and the
    // failure is said as such, not taken for success.
    void aDiskThatFillsKeepsTheEarlierEntry()
    {
        TempHome home;
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QStringLiteral("/usr/bin/restbeacon"));
        const QByteArray earlier = "[Desktop Entry]\nExec=/old/place/restbeacon\n";
        writeFile(item.filePath(), earlier);
        LoginItem::Result result;
        {
            // The full disk lasts only for this block, so the checks after it run with normal
            // space.
            const NearlyFullDisk disk(20);
            result = item.registerItem();
        }
        QVERIFY(!result.ok);
        // This is the same English wording SystemErrorCause gives for a full disk.
        QCOMPARE(result.errorDescription, QStringLiteral("The disk is full"));
        // The earlier entry is unchanged byte for byte and the folder holds no other file, so the
        // failed write neither damaged the old entry nor left a partial file beside it.
        QCOMPARE(readFile(item.filePath()), earlier);
        QCOMPARE(QDir(AutostartLoginItem::defaultDirectory()).entryList(QDir::Files),
                 QStringList{"restbeacon.desktop"});
    }

    void withoutAProgramPathTheItemIsNotFound()
    {
        TempHome home;
        AutostartLoginItem item(AutostartLoginItem::defaultDirectory(), QStringLiteral("restbeacon.desktop"),
                                QString());
        // An empty program path leaves nothing to match or write, so status is notFound rather
        // than notRegistered, and registering creates no file.
        QCOMPARE(item.status(), LoginItemStatus::notFound);
        QVERIFY(!item.registerItem().ok);
        QVERIFY(!QFile::exists(item.filePath()));
    }

    void theFolderFollowsXdgConfigHome_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("relativeToHome");
        // An absolute XDG_CONFIG_HOME replaces the home-based folder, while a relative or empty
        // one is ignored. An empty relativeToHome marks the row whose expected folder is the
        // absolute one.
        QTest::newRow("set") << QByteArray("/elsewhere/config") << QString();
        QTest::newRow("relative is ignored")
            << QByteArray("relative/config") << QStringLiteral("/.config/autostart");
        QTest::newRow("empty means default") << QByteArray() << QStringLiteral("/.config/autostart");
    }

    void theFolderFollowsXdgConfigHome()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, relativeToHome);
        TempHome home;
        qputenv("XDG_CONFIG_HOME", configHome);
        const QString expected = relativeToHome.isEmpty() ? QStringLiteral("/elsewhere/config/autostart")
                                                          : home.path() + relativeToHome;
        QCOMPARE(AutostartLoginItem::defaultDirectory(), expected);
    }

    void developmentAndReleaseBuildsHaveTheirOwnEntries()
    {
        // forBuild picks the file name from the identifier, and the .dev identifier gets its own
        // file, so the two builds can both be registered without overwriting each other.
        const AutostartLoginItem release = AutostartLoginItem::forBuild(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
        const AutostartLoginItem development = AutostartLoginItem::forBuild(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")});
        QVERIFY(release.filePath().endsWith(QStringLiteral("/restbeacon.desktop")));
        QVERIFY(development.filePath().endsWith(QStringLiteral("/restbeacon-dev.desktop")));
    }
};

QTEST_GUILESS_MAIN(AutostartLoginItemTest)
#include "AutostartLoginItemTest.moc"
