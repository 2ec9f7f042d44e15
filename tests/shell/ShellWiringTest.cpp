/*
 * Checks how the tray shell is wired to the engine: the AppDelegate's silent update checks and its
 * switch back to tray-only, the MenuBarLabel's symbol, tooltip, click position and menu, and the
 * MenuStatsContent strip's rows, badge line and update notice. Each test builds an EngineWorld
 * whose clock moves only when advanced, so timer deadlines can be checked to the millisecond. Most
 * tests launch the world to get the AppState the widgets read and react to. The strip's parts are
 * found by object name, so the names looked up here are ones the widgets must set.
 */
#include "../engine/support/EngineWorld.h"
#include "../engine/support/StoreHeldForReads.h"
#include "model/L.h"
#include "platform/fake/FakeDesktopPointer.h"
#include "shell/AppDelegate.h"
#include "shell/MenuBarLabel.h"
#include "shell/MenuStatsContent.h"
#include "widgets/Palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

using namespace std::chrono_literals;
// Registered so AppLanguage can be a column of the data-driven rows below.
Q_DECLARE_METATYPE(AppLanguage)

namespace {
// Gives one entry per count, keyed by consecutive dates with a zero-padded day: counts {0, 3} give
// ("2026-03-01", 0) and ("2026-03-02", 3). The strip's day labels expected later as i + 1 are cut
// from these keys.
DaySeries week(const QList<int>& counts)
{
    DaySeries series;
    for (int i = 0; i < counts.size(); ++i)
        series.append({QStringLiteral("2026-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')), counts[i]});
    return series;
}

// Looks for the named label anywhere under parent and returns an empty string when it is missing,
// so an absent label fails the comparison instead of dereferencing null.
QString labelText(const QWidget* parent, const QString& name)
{
    const auto* label = parent->findChild<QLabel*>(name);
    return label ? label->text() : QString();
}
} // namespace

class ShellWiringTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is a global read by every translated text; several tests switch it to Chinese, and
    // resetting it here keeps that from leaking into the next test.
    void init() { L::lang = AppLanguage::en; }

    void silentChecksFollowTheStoredSettingOfEachMoment()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.autoCheckUpdate = false; });
        int hookCalls = 0;
        AppDelegate delegate(world.clock, world.db, [&] { ++hookCalls; });
        delegate.applicationDidFinishLaunching();

        // Three seconds is when the first check falls due, but the setting is off then, so none
        // starts.
        world.advance(3s);
        QCOMPARE(delegate.silentChecksStarted(), 0);

        // Turned on later: the 4-hour timer, never restarted, finds it on.
        world.configure([](AppConfig& config) { config.autoCheckUpdate = true; });
        // The clock now stands 1 ms short of 4 hours after launch, so the repeating timer is
        // counted from launch and not from the skipped 3-second check.
        world.advance(4h - 3s - 1ms);
        QCOMPARE(delegate.silentChecksStarted(), 0);
        world.advance(1ms);
        QCOMPARE(delegate.silentChecksStarted(), 1);
        // The hook given to the delegate has run once by the time the first check has started.
        QCOMPARE(hookCalls, 1);
        // Another full 4 hours brings the second check, 8 hours after launch.
        world.advance(4h);
        QCOMPARE(delegate.silentChecksStarted(), 2);
    }

    // While another program keeps the stored setting from being read, nobody knows whether
    // the user wants the check: none is made on the defaults' word, and the one that fell
    // due follows the stored setting once it can be read.
    void aSilentCheckWaitsForTheStoredSetting_data()
    {
        QTest::addColumn<bool>("autoCheck");
        QTest::newRow("checks turned off") << false;
        QTest::newRow("checks on") << true;
    }

    void aSilentCheckWaitsForTheStoredSetting()
    {
        QFETCH(bool, autoCheck);
        // Filled by the helper, which writes the given setting and then leaves `other` holding the
        // store against reads too, as the next check confirms.
        std::optional<HeldLock> other;
        EngineWorld world(
            heldForReadsAfter(other, [autoCheck](AppConfig& config) { config.autoCheckUpdate = autoCheck; }));
        QVERIFY(other && other->held());
        world.launch();
        AppDelegate delegate(world.clock, world.db, {});
        // The delegate learns only through this signal that the store could be read again, so it
        // can decide the check that fell due.
        connect(&world.state(), &AppState::storeReadAgain, &delegate, &AppDelegate::storeReadAgain);
        delegate.applicationDidFinishLaunching();
        // Ten seconds is well past the 3-second check, which stays unmade while the setting can't
        // be read.
        world.advance(10s);
        QCOMPARE(delegate.silentChecksStarted(), 0);

        // Once the lock is gone, waiting the longest retry interval gives the store its next
        // retry. The pending check then starts if the stored setting is on and is dropped if it is
        // off.
        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(delegate.silentChecksStarted(), autoCheck ? 1 : 0);
    }

    void firstSilentCheckAfterThreeSeconds()
    {
        EngineWorld world;
        AppDelegate delegate(world.clock, world.db, {});
        delegate.applicationDidFinishLaunching();
        // 2999 ms, then 1 ms more, pins the first check to exactly 3000 ms after launch.
        world.advance(2999ms);
        QCOMPARE(delegate.silentChecksStarted(), 0);
        world.advance(1ms);
        QCOMPARE(delegate.silentChecksStarted(), 1);
    }

    void backToTrayOnlyHalfASecondAfterTheLastTitledWindowCloses()
    {
        EngineWorld world;
        AppDelegate delegate(world.clock, world.db, {});
        delegate.applicationDidFinishLaunching();
        QWidget settings;
        settings.setWindowTitle(QStringLiteral("Settings"));
        QWidget help;
        help.setWindowTitle(QStringLiteral("Help"));
        settings.show();
        help.show();
        // Tells the delegate that titled windows are showing, which takes it out of tray-only
        // mode.
        delegate.noteWindowOpened();
        QVERIFY(!delegate.isTrayOnly());

        settings.close();
        // With "Help" still open, a whole second passes and the app stays out of tray-only mode.
        world.advance(1s);
        QVERIFY(!delegate.isTrayOnly());

        help.close();
        // The half second is counted from the close of the last titled window: after 499 ms the
        // app is still not tray-only, and after 500 ms it is.
        world.advance(499ms);
        QVERIFY(!delegate.isTrayOnly());
        world.advance(1ms);
        QVERIFY(delegate.isTrayOnly());
    }

    void trayIconFollowsThePhase()
    {
        EngineWorld world;
        world.launch();
        FakeDesktopPointer pointer;
        // The last argument picks the development symbols: "figure.walk.diamond" and an outline
        // cup, against "figure.walk" and a filled cup.
        MenuBarLabel release(world.state(), pointer, false);
        MenuBarLabel development(world.state(), pointer, true);
        QCOMPARE(release.currentSymbol(), QStringLiteral("figure.walk"));
        QCOMPARE(development.currentSymbol(), QStringLiteral("figure.walk.diamond"));
        QCOMPARE(release.trayIcon().toolTip(), QStringLiteral("Restbeacon — Working"));

        // Just over an hour of work moves the state into alerting, as the next check confirms.
        world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        QCOMPARE(release.currentSymbol(), QStringLiteral("cup.and.saucer.fill"));
        QCOMPARE(development.currentSymbol(), QStringLiteral("cup.and.saucer"));
        // The icon is rebuilt from the new symbol, so it must not be empty.
        QVERIFY(!release.trayIcon().icon().isNull());
        QCOMPARE(release.trayIcon().toolTip(), QStringLiteral("Restbeacon — Time to rest!"));

        // Same symbol for the break, but the tooltip names the new phase.
        world.state().confirmBreak();
        QCOMPARE(world.state().phase(), AppPhase::breaking);
        QCOMPARE(release.currentSymbol(), QStringLiteral("cup.and.saucer.fill"));
        QCOMPARE(release.trayIcon().toolTip(), QStringLiteral("Restbeacon — On Break"));
    }

    // A switch of the interface language shows in the tooltip as soon as it is applied, in
    // the middle of a phase, as in every window.
    void trayTooltipFollowsALanguageSwitchWithinAPhase()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.language = AppLanguage::en; });
        AppState& state = world.launch();
        FakeDesktopPointer pointer;
        MenuBarLabel label(state, pointer, false);
        QCOMPARE(label.trayIcon().toolTip(), QStringLiteral("Restbeacon — Working"));

        // The phase is still working after 300 ms, so the changed tooltip comes from the language
        // switch and not from a phase change.
        state.editConfig([](AppConfig& config) { config.language = AppLanguage::zh; });
        world.advance(300ms);
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(label.trayIcon().toolTip(), QStringLiteral("Restbeacon — 工作中"));

        state.editConfig([](AppConfig& config) { config.language = AppLanguage::en; });
        world.advance(300ms);
        QCOMPARE(label.trayIcon().toolTip(), QStringLiteral("Restbeacon — Working"));
    }

    // A click opens the panel at the place the tray host named with it; without one, at the
    // pointer only where the desktop knows it truly; else nowhere in particular (the panel
    // then takes the desktop's tray corner).
    void aTrayClickNamesThePlaceTheTrayGave_data()
    {
        // activation is the place the tray host sends with its click, pointer is where the desktop
        // reports the pointer, and expected is the point clicked carries. When neither is known,
        // clicked carries a default QPoint.
        QTest::addColumn<std::optional<QPoint>>("activation");
        QTest::addColumn<std::optional<QPoint>>("pointer");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("Wayland, the tray named the place")
            << std::optional(QPoint(1300, 880)) << std::optional<QPoint>() << QPoint(1300, 880);
        QTest::newRow("the tray's place over the pointer")
            << std::optional(QPoint(1300, 880)) << std::optional(QPoint(20, 30)) << QPoint(1300, 880);
        QTest::newRow("X11 tray without a place: the pointer")
            << std::optional<QPoint>() << std::optional(QPoint(20, 30)) << QPoint(20, 30);
        QTest::newRow("Wayland, no place named")
            << std::optional<QPoint>() << std::optional<QPoint>() << QPoint();
    }

    void aTrayClickNamesThePlaceTheTrayGave()
    {
        QFETCH(std::optional<QPoint>, activation);
        QFETCH(std::optional<QPoint>, pointer);
        QFETCH(QPoint, expected);
        EngineWorld world;
        world.launch();
        FakeDesktopPointer desktop;
        desktop.activation = activation;
        desktop.pointer = pointer;
        MenuBarLabel label(world.state(), desktop, false);
        QList<QPoint> clicks;
        connect(&label, &MenuBarLabel::clicked, this, [&](QPoint position) { clicks << position; });
        // Emitting activated directly is how the tray host's click is made here.
        Q_EMIT label.trayIcon().activated(QSystemTrayIcon::Trigger);
        // A second click that names no place does not reuse the first one's.
        Q_EMIT label.trayIcon().activated(QSystemTrayIcon::Trigger);
        // The second click expects the pointer or a default point. In the row with both known the
        // clicks are (1300, 880) and then (20, 30), and in the first row they are (1300, 880) and
        // then a default point.
        QCOMPARE(clicks, (QList<QPoint>{expected, pointer.value_or(QPoint())}));
    }

    void whereAClickOpensTheMenuItsFirstEntryOpensThePanel_data()
    {
        QTest::addColumn<bool>("clickOpensMenu");
        QTest::newRow("GNOME's AppIndicator host") << true;
        QTest::newRow("a host that activates the icon") << false;
    }

    void whereAClickOpensTheMenuItsFirstEntryOpensThePanel()
    {
        QFETCH(bool, clickOpensMenu);
        EngineWorld world;
        world.launch();
        FakeDesktopPointer desktop;
        // On a host where a click opens the menu, the panel can only be reached from a menu entry.
        desktop.clickOpensMenu = clickOpensMenu;
        MenuBarLabel label(world.state(), desktop, false);
        label.contextMenu().addAction(QStringLiteral("stale"));
        // beginMenu clears the menu: the "stale" entry is gone in both rows. Only where a click
        // opens the menu does it put "Open Panel" and a separator first, so there are 3 entries
        // before "Settings" is counted, against 1 otherwise.
        label.beginMenu();
        label.contextMenu().addAction(QStringLiteral("Settings"));
        const QList<QAction*> actions = label.contextMenu().actions();
        QCOMPARE(actions.size(), clickOpensMenu ? 3 : 1);
        if (!clickOpensMenu)
            return;
        QCOMPARE(actions.first()->text(), QStringLiteral("Open Panel"));
        QVERIFY(actions.at(1)->isSeparator());
        QList<QPoint> clicks;
        connect(&label, &MenuBarLabel::clicked, this, [&](QPoint position) { clicks << position; });
        // Opening the panel from the menu names no place, so clicked carries a default point.
        actions.first()->trigger();
        QCOMPARE(clicks, QList<QPoint>{QPoint()});

        L::lang = AppLanguage::zh;
        // The entry's text is taken from L::lang at each beginMenu, so rebuilding after the switch
        // gives the Chinese text.
        label.beginMenu();
        QCOMPARE(label.contextMenu().actions().first()->text(), QStringLiteral("打开面板"));
    }

    void statsStripRows()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.dailyGoal = 8; });
        AppState& state = world.launch();
        // With a goal of 8, the counts give gray at 0.15 for 0, green at 0.3 below half the goal
        // (1 and 3), 0.55 at half (4), and full green at or past the goal (8 and 12).
        state.setWeekData(week({0, 3, 4, 8, 12, 1, 0}));
        // 125 minutes reads "2h 5m".
        state.setTodayWorkMinutes(125);
        // The best streak of 10 picks the 14-day badge, and the current streak of 2 leaves 14 - 2
        // = 12 days.
        state.setMaxStreak(10);
        state.setCurrentStreak(2);
        MenuStatsContent strip(state, {});
        strip.show();

        const QList<std::pair<double, int>> expected{
            {0.15, int(NamedColor::gray)}, {0.3, int(NamedColor::green)}, {0.55, int(NamedColor::green)},
            {1.0, int(NamedColor::green)}, {1.0, int(NamedColor::green)}, {0.3, int(NamedColor::green)},
            {0.15, int(NamedColor::gray)}};
        for (int i = 0; i < expected.size(); ++i) {
            const auto* day = strip.findChild<QWidget*>(QStringLiteral("day%1").arg(i));
            QVERIFY(day);
            const auto* tile = day->findChild<QWidget*>(QStringLiteral("tile"));
            QCOMPARE(tile->property("opacity").toDouble(), expected[i].first);
            QCOMPARE(tile->property("tint").toInt(), expected[i].second);
            QCOMPARE(labelText(day, QStringLiteral("dayLabel")), QString::number(i + 1));
        }
        QCOMPARE(labelText(&strip, QStringLiteral("workedTime")), QStringLiteral("2h 5m"));
        QCOMPARE(labelText(&strip, QStringLiteral("remainingDays")), QStringLiteral("12"));
        // No skips yet and no availableUpdate action, so the skip counter, share button and update
        // notice are all absent.
        QVERIFY(!strip.findChild<QWidget*>(QStringLiteral("skipCounter")));
        QVERIFY(!strip.findChild<QWidget*>(QStringLiteral("shareButton")));
        QVERIFY(!strip.findChild<QWidget*>(QStringLiteral("updateNotice")));

        // While shown, the strip adds the skip counter as soon as the count changes.
        state.setTodaySkipCount(1);
        QVERIFY(strip.findChild<QWidget*>(QStringLiteral("skipCounter")));
        // Hidden, it catches up when shown again.
        strip.hide();
        state.setTodaySkipCount(0);
        QVERIFY(strip.findChild<QWidget*>(QStringLiteral("skipCounter")));
        strip.show();
        QVERIFY(!strip.findChild<QWidget*>(QStringLiteral("skipCounter")));
        // A best streak of 400 has earned every badge, so there is no day count left to show.
        state.setMaxStreak(400);
        QVERIFY(!strip.findChild<QLabel*>(QStringLiteral("remainingDays")));
    }

    void nextBadgeRowReadsAsOneLine_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("maxStreak");
        QTest::addColumn<int>("currentStreak");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("icon");
        // An earned-everything row reads only the last badge's name, with no target pictogram and
        // no day count.
        QTest::newRow("first badge") << AppLanguage::en << 0 << 0
                                     << QStringLiteral("🎯 👣First Steps in 3 days") << QStringLiteral("👣");
        QTest::newRow("counted from the current streak")
            << AppLanguage::zh << 10 << 2 << QStringLiteral("🎯 距 🌿习惯养成 还差 12 天")
            << QStringLiteral("🌿");
        QTest::newRow("every badge earned")
            << AppLanguage::en << 400 << 400 << QStringLiteral("🐉Annual Legend") << QStringLiteral("🐉");
    }

    // The row's texts in order read as the sentence, and the pictograms (the badge's and the
    // worked-time one) come from the colour emoji font, not a plain outline glyph.
    void nextBadgeRowReadsAsOneLine()
    {
        QFETCH(AppLanguage, language);
        QFETCH(int, maxStreak);
        QFETCH(int, currentStreak);
        QFETCH(QString, line);
        QFETCH(QString, icon);
        EngineWorld world;
        world.configure([language](AppConfig& config) { config.language = language; });
        AppState& state = world.launch();
        state.setMaxStreak(maxStreak);
        state.setCurrentStreak(currentStreak);
        MenuStatsContent strip(state, {});
        strip.show();

        const auto* row = strip.findChild<QWidget*>(QStringLiteral("nextBadge"));
        QVERIFY(row);
        QString text;
        // Only QLabel items are joined, in layout order, so spacers and other items are skipped
        // and the text is the reading order of the row.
        for (int i = 0; i < row->layout()->count(); ++i) {
            if (const auto* label = qobject_cast<QLabel*>(row->layout()->itemAt(i)->widget()))
                text += label->text();
        }
        QCOMPARE(text, line);
        const auto* badgeIcon = row->findChild<QLabel*>(QStringLiteral("badgeIcon"));
        QVERIFY(badgeIcon);
        QCOMPARE(badgeIcon->text(), icon);
        // value(0) gives an empty string when no family is set, so a label without the emoji font
        // fails the comparison.
        QCOMPARE(badgeIcon->font().families().value(0), QStringLiteral("Noto Color Emoji"));

        const auto* worked = strip.findChild<QWidget*>(QStringLiteral("workedToday"));
        // The pen pictogram is the first item of the worked-time row's layout.
        const auto* pen = qobject_cast<QLabel*>(worked->layout()->itemAt(0)->widget());
        QVERIFY(pen);
        QCOMPARE(pen->text(), QStringLiteral("✍️"));
        QCOMPARE(pen->font().families().value(0), QStringLiteral("Noto Color Emoji"));
    }

    void updateNoticeOnlyWithAKnownVersion()
    {
        EngineWorld world;
        AppState& state = world.launch();
        std::optional<QString> version;
        int opened = 0;
        MenuStatsContent::Actions actions;
        // Read when the strip builds the notice; an empty optional means no update is known.
        actions.availableUpdate = [&] { return version; };
        actions.openUpdate = [&] { ++opened; };
        MenuStatsContent strip(state, actions);
        strip.show();
        QVERIFY(!strip.findChild<QWidget*>(QStringLiteral("updateNotice")));

        // Setting the version alone shows nothing; the state change that follows makes the strip
        // rebuild and ask availableUpdate again.
        version = QStringLiteral("1.4.0");
        state.setTodayDone(1);
        auto* notice = strip.findChild<QAbstractButton*>(QStringLiteral("updateNotice"));
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("v1.4.0 available, click to update"));
        // A left click on the notice calls openUpdate once.
        QTest::mouseClick(notice, Qt::LeftButton);
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(ShellWiringTest)
#include "ShellWiringTest.moc"
