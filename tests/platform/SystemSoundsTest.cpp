/*
 * Checks the sound-name table. Each name from SoundNames::all yields two event ids: its
 * lower-cased name, then a freedesktop event whose .oga file must exist in the installed theme.
 * The 14 names must map to 14 distinct events. Any string not spelled exactly as in the table maps
 * to nothing, including paths, wrong case and the freedesktop id itself.
 */
#include "platform/SystemSounds.h"
#include "model/SoundNames.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>

// The freedesktop theme that the project's setup installs.
static const QString kThemeDirectory = QStringLiteral("/usr/share/sounds/freedesktop/stereo/");

class SystemSoundsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One data row per offered name, so a failure is reported under the name that caused it.
    void everyOfferedNameResolves_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : SoundNames::all())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyOfferedNameResolves()
    {
        QFETCH(QString, name);
        const QStringList ids = SystemSounds::eventIds(name);
        // Exactly two ids are expected: "Glass" must give "glass" first and its freedesktop event
        // last, the same string freedesktopEvent returns.
        QCOMPARE(ids.size(), 2);
        QCOMPARE(ids.first(), name.toLower());
        const std::optional<QString> event = SystemSounds::freedesktopEvent(name);
        QVERIFY(event);
        QCOMPARE(ids.last(), *event);
        // The event doubles as the failure message, so a missing theme file names the event that
        // lacks it.
        QVERIFY2(QFileInfo::exists(kThemeDirectory + *event + QStringLiteral(".oga")), qPrintable(*event));
    }

    void theFourteenNamesSoundDifferent()
    {
        QCOMPARE(SoundNames::all().size(), 14);
        QSet<QString> events;
        for (const QString& name : SoundNames::all())
            events.insert(SystemSounds::freedesktopEvent(name).value_or(QString()));
        QCOMPARE(events.size(), 14);
    }

    void namesOutsideTheTablePlayNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent path") << QStringLiteral("../x");
        QTest::newRow("path to a theme file")
            << QStringLiteral("/usr/share/sounds/freedesktop/stereo/bell.oga");
        QTest::newRow("name then path") << QStringLiteral("Glass/../../bell");
        QTest::newRow("unknown") << QStringLiteral("Trumpet");
        // Matching is case-sensitive: only the table's exact spelling resolves.
        QTest::newRow("wrong case") << QStringLiteral("glass");
        QTest::newRow("trailing blank") << QStringLiteral("Tink ");
        QTest::newRow("empty") << QString();
        QTest::newRow("freedesktop id itself") << QStringLiteral("bell");
    }

    void namesOutsideTheTablePlayNothing()
    {
        QFETCH(QString, name);
        QVERIFY(SystemSounds::eventIds(name).isEmpty());
        QVERIFY(!SystemSounds::freedesktopEvent(name));
    }
};

QTEST_GUILESS_MAIN(SystemSoundsTest)
#include "SystemSoundsTest.moc"
