/*
 * Checks AppConfig at the model level, without widgets: the defaults a new config carries,
 * reminder texts fixed by L::lang at construction, which differences equality notices, how
 * shortcutDisplay, commandModifierName and keyCodeToString render a shortcut, and the badge and
 * break-activity tables. L::lang is process-wide and is read when an AppConfig is built, so tests
 * set it first and cleanup returns it to system. Each _data function builds rows that the slot of
 * the same name reads back with QFETCH.
 */
#include "model/AppConfig.h"
#include "model/Badge.h"
#include "model/BreakActivity.h"
#include "model/L.h"

#include <QTest>

class AppConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a language chosen in one cannot leak into the next.
    void cleanup() { L::lang = AppLanguage::system; }

    void defaults()
    {
        // English is chosen first because the default reminders are built from the current
        // language.
        L::lang = AppLanguage::en;
        const AppConfig config;
        QCOMPARE(config.workMinutes, 60);
        QCOMPARE(config.breakSeconds, 120);
        QCOMPARE(config.dailyGoal, 8);
        QCOMPARE(config.breakPosition, BreakPosition::menuWindow);
        QCOMPARE(config.breakDisplayTarget, BreakDisplayTarget::activeScreen);
        QCOMPARE(config.breakDisplaySpecificUUID, std::nullopt);
        QCOMPARE(config.alertSound, QStringLiteral("Glass"));
        QCOMPARE(config.breakDetectSoundName, QStringLiteral("Tink"));
        QCOMPARE(config.workDays, (QSet<int>{2, 3, 4, 5, 6}));
        QCOMPARE(config.workStartTime, QStringLiteral("09:00"));
        QCOMPARE(config.workEndTime, QStringLiteral("18:00"));
        QCOMPARE(config.longBreakInterval, 4);
        QCOMPARE(config.longBreakSeconds, 900);
        QCOMPARE(config.preBreakNoticeSeconds, 60);
        QCOMPARE(config.preBreakNoticeLongSeconds, 120);
        QVERIFY(config.savedBreakConfirm && config.breakConfirm && config.soundEnabled);
        QVERIFY(config.autoCheckUpdate && config.resetOnScreenLock);
        QVERIFY(!config.eyeCareMode && !config.breakDetectSound && !config.holidaySyncEnabled);
        QVERIFY(!config.workHoursEnabled && !config.shortcutEnabled && !config.autoPauseOnGoal);
        QVERIFY(!config.longBreakEnabled && !config.preBreakNoticeEnabled && !config.offWorkSummaryEnabled);
        QCOMPARE(config.shortcutKeyCode, quint16(36));
        QCOMPARE(config.shortcutModifiers, quint64(0x100000));
        QCOMPARE(config.reminders, (QStringList{QStringLiteral("Time to stand up and walk"),
                                                QStringLiteral("Time to drink water")}));
        // The default key and modifiers render as Super+Return.
        QCOMPARE(config.shortcutDisplay(), QStringLiteral("Super+Return"));
    }

    void remindersFollowTheLanguageAtCreation()
    {
        L::lang = AppLanguage::zh;
        const AppConfig chinese;
        L::lang = AppLanguage::en;
        // The Chinese config keeps the reminders it was built with even after L::lang changes.
        const AppConfig english;

        QCOMPARE(chinese.reminders,
                 (QStringList{QStringLiteral("该起来走走了"), QStringLiteral("该喝水了")}));
        QVERIFY(chinese != english);
        // Reminders are the only difference: once the English reminders are copied over, the
        // Chinese-built config equals the English one.
        AppConfig aligned = chinese;
        aligned.reminders = english.reminders;
        QCOMPARE(aligned, english);
    }

    void equality_data()
    {
        // Each row changes a copy of the base config and says whether it should still compare
        // equal.
        QTest::addColumn<std::function<void(AppConfig&)>>("change");
        QTest::addColumn<bool>("equal");

        QTest::newRow("nothing") << std::function<void(AppConfig&)>([](AppConfig&) {}) << true;
        QTest::newRow("reminders reordered") << std::function<void(AppConfig&)>([](AppConfig& c) {
            // Reminder lists compare in order, so swapping two of them breaks equality.
            std::swap(c.reminders[0], c.reminders[1]);
        }) << false;
        QTest::newRow("quiet hours reordered") << std::function<void(AppConfig&)>([](AppConfig& c) {
            std::swap(c.quietHours[0], c.quietHours[1]);
        }) << false;
        QTest::newRow("work days inserted in another order")
            << std::function<void(AppConfig&)>([](AppConfig& c) {
                   // workDays is a set: clearing it and inserting 6 down to 2 gives an equal
                   // config.
                   c.workDays = QSet<int>{};
                   for (const int day : {6, 5, 4, 3, 2})
                       c.workDays.insert(day);
               })
            << true;
        QTest::newRow("optional text present vs absent")
            << std::function<void(AppConfig&)>([](AppConfig& c) { c.holidayCalendarSyncedAt = QString(); })
            << false;
        QTest::newRow("last field") << std::function<void(AppConfig&)>([](AppConfig& c) {
            // Changing shortcutModifiers breaks equality, so the comparison reaches that field
            // too.
            c.shortcutModifiers = 0;
        }) << false;
        QTest::newRow("holiday name") << std::function<void(AppConfig&)>([](AppConfig& c) {
            // Adding one entry to holidayCalendarNames breaks equality.
            c.holidayCalendarNames.insert(QStringLiteral("2026-10-01"), QStringLiteral("国庆节"));
        }) << false;
    }

    void equality()
    {
        QFETCH(std::function<void(AppConfig&)>, change);
        QFETCH(bool, equal);

        AppConfig base;
        // Two quiet periods give the reorder row something to swap; the second one runs past
        // midnight.
        base.quietHours = {QuietHourPeriod{.start = QStringLiteral("12:00"), .end = QStringLiteral("13:00")},
                           QuietHourPeriod{.start = QStringLiteral("22:00"), .end = QStringLiteral("06:00")}};
        AppConfig changed = base;
        change(changed);
        QCOMPARE(changed == base, equal);
    }

    void shortcutDisplay_data()
    {
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<quint16>("keyCode");
        QTest::addColumn<QString>("text");

        // Modifier names always come first, in the fixed order Ctrl, Alt, Shift, Super; with no
        // modifier only the key is shown, bits outside those four are dropped, and an unnamed key
        // shows as "?".
        QTest::newRow("all four in fixed order")
            << quint64(0x1E0000) << quint16(36) << QStringLiteral("Ctrl+Alt+Shift+Super+Return");
        QTest::newRow("no modifier") << quint64(0) << quint16(0) << QStringLiteral("A");
        QTest::newRow("control and option")
            << quint64(0xC0000) << quint16(40) << QStringLiteral("Ctrl+Alt+K");
        QTest::newRow("control and shift")
            << quint64(0x60000) << quint16(40) << QStringLiteral("Ctrl+Shift+K");
        QTest::newRow("other bits ignored")
            << quint64(0x10000 | 0x800000 | 0x80000) << quint16(122) << QStringLiteral("Alt+F1");
        QTest::newRow("keypad key") << quint64(0x100000) << quint16(76) << QStringLiteral("Super+Num+Enter");
        QTest::newRow("unknown key") << quint64(0x100000) << quint16(10) << QStringLiteral("Super+?");
    }

    void shortcutDisplay()
    {
        QFETCH(quint64, modifiers);
        QFETCH(quint16, keyCode);
        QFETCH(QString, text);
        // Designated initialisers set only the key and the modifiers; every other field keeps its
        // default.
        QCOMPARE((AppConfig{.shortcutKeyCode = keyCode, .shortcutModifiers = modifiers}.shortcutDisplay()),
                 text);
    }

    // KDE calls the logo key Meta, in its settings and in its portal's answers.
    void theCommandKeyIsNamedAsTheDesktopNamesIt_data()
    {
        QTest::addColumn<QString>("desktops");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The variable is a colon-separated list matched one whole entry at a time: "X-Custom:KDE"
        // gives Meta, while "NotKDE" and an empty value give Super.
        QTest::newRow("none said") << QString() << QStringLiteral("Super") << QStringLiteral("Ctrl+Super+K");
        QTest::newRow("GNOME") << QStringLiteral("GNOME") << QStringLiteral("Super")
                               << QStringLiteral("Ctrl+Super+K");
        QTest::newRow("Ubuntu's GNOME")
            << QStringLiteral("ubuntu:GNOME") << QStringLiteral("Super") << QStringLiteral("Ctrl+Super+K");
        QTest::newRow("KDE") << QStringLiteral("KDE") << QStringLiteral("Meta")
                             << QStringLiteral("Ctrl+Meta+K");
        QTest::newRow("KDE in a list")
            << QStringLiteral("X-Custom:KDE") << QStringLiteral("Meta") << QStringLiteral("Ctrl+Meta+K");
        QTest::newRow("a name containing KDE")
            << QStringLiteral("NotKDE") << QStringLiteral("Super") << QStringLiteral("Ctrl+Super+K");
    }

    void theCommandKeyIsNamedAsTheDesktopNamesIt()
    {
        QFETCH(QString, desktops);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(commandModifierName(desktops), name);
        const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
        // shortcutDisplay reads XDG_CURRENT_DESKTOP itself, so the variable is set just around the
        // call and restored before the comparison, which means a failed comparison cannot leave it
        // changed.
        qputenv("XDG_CURRENT_DESKTOP", desktops.toUtf8());
        const QString shown =
            AppConfig{.shortcutKeyCode = 40, .shortcutModifiers = 0x140000}.shortcutDisplay();
        qputenv("XDG_CURRENT_DESKTOP", saved);
        QCOMPARE(shown, text);
    }

    void keyCodeNames_data()
    {
        QTest::addColumn<quint16>("keyCode");
        QTest::addColumn<QString>("text");

        // Names do not follow code order (23 gives 5 and 22 gives 6), so the lookup cannot be
        // simple arithmetic on the code.
        QTest::newRow("A") << quint16(0) << QStringLiteral("A");
        QTest::newRow("M") << quint16(46) << QStringLiteral("M");
        QTest::newRow("5 is 23") << quint16(23) << QStringLiteral("5");
        QTest::newRow("6 is 22") << quint16(22) << QStringLiteral("6");
        QTest::newRow("0") << quint16(29) << QStringLiteral("0");
        QTest::newRow("minus") << quint16(27) << QStringLiteral("-");
        QTest::newRow("space") << quint16(49) << QStringLiteral("Space");
        QTest::newRow("keypad enter") << quint16(76) << QStringLiteral("Num+Enter");
        QTest::newRow("escape") << quint16(53) << QStringLiteral("Esc");
        QTest::newRow("backslash") << quint16(42) << QStringLiteral("\\");
        QTest::newRow("F8") << quint16(100) << QStringLiteral("F8");
        QTest::newRow("up") << quint16(126) << QStringLiteral("Up");
        QTest::newRow("F12 past the first eight") << quint16(111) << QStringLiteral("F12");
        // A code with no name, up to the largest quint16, renders as "?".
        QTest::newRow("10 unnamed") << quint16(10) << QStringLiteral("?");
        QTest::newRow("30 is the right bracket") << quint16(30) << QStringLiteral("]");
        QTest::newRow("63 (Fn) unnamed") << quint16(63) << QStringLiteral("?");
        QTest::newRow("largest code") << quint16(65535) << QStringLiteral("?");
    }

    void keyCodeNames()
    {
        QFETCH(quint16, keyCode);
        QFETCH(QString, text);
        QCOMPARE(keyCodeToString(keyCode), text);
    }

    void badgeTables()
    {
        // Collects each badge's day threshold in table order.
        const auto thresholds = [](const QList<Badge>& badges) {
            QList<qint64> days;
            for (const Badge& badge : badges)
                days.append(badge.days);
            return days;
        };
        // Both tables are pinned in full, in ascending order.
        QCOMPARE(thresholds(allBadges()), (QList<qint64>{3, 7, 14, 21, 30, 50, 60, 90, 100, 180, 365}));
        QCOMPARE(thresholds(allTotalBadges()), (QList<qint64>{10, 20, 50, 100, 200, 500, 1000, 2000, 5000}));
        // isTotal separates the two tables: false for every streak badge and true for every total
        // badge.
        QVERIFY(
            std::none_of(allBadges().cbegin(), allBadges().cend(), [](const Badge& b) { return b.isTotal; }));
        QVERIFY(std::all_of(allTotalBadges().cbegin(), allTotalBadges().cend(),
                            [](const Badge& b) { return b.isTotal; }));
        // Three icons carry the emoji variation selector; the rest are single code points.
        QCOMPARE(allBadges().at(4).icon, QString::fromUcs4(U"\U0001F6E1\uFE0F"));
        QCOMPARE(allTotalBadges().at(1).icon, QString::fromUcs4(U"\u270C\uFE0F"));
        QCOMPARE(allTotalBadges().at(2).icon, QString::fromUcs4(U"\U0001F396\uFE0F"));
        // The first badge's icon is one code point, with no selector.
        QCOMPARE(allBadges().at(0).icon.toUcs4().size(), 1);
        QCOMPARE(allTotalBadges().at(8).icon, QStringLiteral("🏅"));
    }

    void breakActivityTable()
    {
        const QList<BreakActivity>& activities = breakActivities();
        // Exactly eight activities; the first and last are compared whole, with icon, Chinese text
        // and English text.
        QCOMPARE(activities.size(), 8);
        QCOMPARE(activities.first(),
                 (BreakActivity{QStringLiteral("figure.walk"), QStringLiteral("起来走走，活动一下身体"),
                                QStringLiteral("Take a walk and stretch your body")}));
        QCOMPARE(activities.last(),
                 (BreakActivity{QStringLiteral("arrow.up.and.down"), QStringLiteral("伸展脊柱，改善坐姿"),
                                QStringLiteral("Stretch your spine, improve posture")}));
        for (const BreakActivity& activity : activities) {
            // Every entry has an icon and English text.
            QVERIFY(!activity.icon.isEmpty() && !activity.textEn.isEmpty());
            // Chinese texts use the full-width comma only.
            QVERIFY2(!activity.textZh.contains(u','), qPrintable(activity.textZh));
        }
    }
};

QTEST_GUILESS_MAIN(AppConfigTest)
#include "AppConfigTest.moc"
