/*
 * Tests the user-defaults store. The settings-file implementation and the fake run through the
 * same typed writes and reads, so both must accept and refuse values alike. The file store must
 * also keep values across a reopen of the same path. Its default path must give each build
 * identifier its own file under the home directory's .config folder.
 */
#include "../support/TempHome.h"
#include "model/BuildInfo.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/linux/SettingsUserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class UserDefaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedValues_data()
    {
        QTest::addColumn<bool>("real");
        // The row's bool picks the implementation: true builds a SettingsUserDefaults on a file in
        // a temporary directory, false the in-memory fake.
        QTest::newRow("settings file") << true;
        QTest::newRow("fake") << false;
    }

    // The fake must read and write by the same rules as the real store, or engine tests lie.
    void typedValues()
    {
        QFETCH(bool, real);
        // The temporary directory is removed when it goes out of scope, so each row writes to a
        // fresh file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.conf"));
        std::unique_ptr<UserDefaults> defaults;
        if (real)
            defaults = std::make_unique<SettingsUserDefaults>(path);
        else
            defaults = std::make_unique<FakeUserDefaults>();

        defaults->setInteger(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride), 90);
        defaults->setString(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame),
                            QStringLiteral("{{100, 200}, {360, 520}}"));
        defaults->setString(QString::fromLatin1(UserDefaults::kSkippedVersion), QStringLiteral("1.2.3"));
        defaults->setBoolean(QStringLiteral("flag"), true);
        defaults->setString(QStringLiteral("notANumber"), QStringLiteral("12abc"));

        QCOMPARE(defaults->integer(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride)), qint64(90));
        QCOMPARE(defaults->string(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame)),
                 QStringLiteral("{{100, 200}, {360, 520}}"));
        QCOMPARE(defaults->boolean(QStringLiteral("flag")), true);
        // Typed reads refuse mismatched values instead of converting part of them. "12abc" is no
        // integer and "1.2.3" is no boolean, so both give nullopt, as does a key never written.
        QCOMPARE(defaults->integer(QStringLiteral("notANumber")), std::nullopt);
        QCOMPARE(defaults->boolean(QString::fromLatin1(UserDefaults::kSkippedVersion)), std::nullopt);
        QCOMPARE(defaults->integer(QStringLiteral("missing")), std::nullopt);
        QCOMPARE(defaults->string(QStringLiteral("missing")), std::nullopt);

        // After remove, the key reads as missing, not as an empty string.
        defaults->remove(QString::fromLatin1(UserDefaults::kSkippedVersion));
        QCOMPARE(defaults->string(QString::fromLatin1(UserDefaults::kSkippedVersion)), std::nullopt);
    }

    void valuesSurviveARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("defaults.conf"));
        {
            SettingsUserDefaults defaults(path);
            defaults.setString(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame),
                               QStringLiteral("{{1, 2}, {3, 4}}"));
            // A negative integer must come back with its sign.
            defaults.setInteger(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride), -5);
        }
        const SettingsUserDefaults reopened(path);
        QCOMPARE(reopened.string(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame)),
                 QStringLiteral("{{1, 2}, {3, 4}}"));
        QCOMPARE(reopened.integer(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride)), qint64(-5));
    }

    void eachBuildKeepsItsOwnFile()
    {
        // TempHome gives the home directory that defaultPath resolves against, and home.path()
        // names it in the expected paths below.
        TempHome home;
        const QString release = SettingsUserDefaults::defaultPath(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QString()});
        const QString development = SettingsUserDefaults::defaultPath(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QString()});
        // The file name is the build identifier plus .conf, so the ".dev" suffix alone keeps the
        // development and release files apart.
        QCOMPARE(release, home.path() + QStringLiteral("/.config/restbeacon/app.restbeacon.Restbeacon.conf"));
        QCOMPARE(development,
                 home.path() + QStringLiteral("/.config/restbeacon/app.restbeacon.Restbeacon.dev.conf"));
    }
};

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
