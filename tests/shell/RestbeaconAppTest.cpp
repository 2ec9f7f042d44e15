#include "shell/RestbeaconApp.h"

#include "../store/HeldLock.h"
#include "../support/TempHome.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "model/ManualClock.h"
#include "platform/DesktopNotifier.h"
#include "platform/fake/FakeDesktopNotifier.h"
#include "platform/fake/FakeIdleTimeSource.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeRunningInstance.h"
#include "shell/MenuPanelRoot.h"
#include "shell/MenuPanelWindow.h"
#include "store/Database.h"
#include "store/SqliteStatement.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTest>

#include <memory>
#include <optional>

namespace {
// Notes, for each notice, whether the program's icon was there to show with it.
class IconWitness final : public DesktopNotifier {
public:
    void notice(const QString&, const QString&) override
    {
        noticesWithIcon.append(!QGuiApplication::windowIcon().isNull());
    }
    QList<bool> noticesWithIcon;
};
} // namespace

// The whole program in a clean home: it starts, and it quits in order. Run with the
// sanitizers, quitting catches any part that still uses another one already destroyed.
class RestbeaconAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAndQuitsInOrder()
    {
        TempHome home;
        const BuildInfo build{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
        auto app = std::make_unique<RestbeaconApp>(build);
        app->start();
        QCOMPARE(app->state().phase(), AppPhase::working);
        QVERIFY(QFileInfo::exists(Database::defaultDataDirectory(build) + QStringLiteral("/data.db")));
        app.reset();
    }

    // Started again while it runs, on a desktop without a tray (here: none at all).
    void withoutATrayTheRunningCopyShowsItsPanelAsAWindow()
    {
        TempHome home;
        RestbeaconApp app(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
        app.start();
        app.showPanel();
        MenuPanelWindow& window = app.panelWindow();
        QVERIFY(window.isVisible());
        QVERIFY(window.isShownAsWindow());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint placed = window.pos() + QPoint(31, 17);
        window.move(placed);

        // The break goes to the tray panel's place; the window keeps its ring, and what
        // ends the break (as the first-run guide's last step does) leaves it open.
        app.state().manualBreak();
        QVERIFY(app.menuPanel().isVisible());
        QVERIFY(!app.menuPanel().isShownAsWindow());
        QVERIFY(!window.root()->view()->showsBreakCard());
        app.state().reset();
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), placed);
    }

    // A desktop that does not tell idle time is told of once, in a notice of its own.
    void aDesktopWithoutIdleTimeIsToldOnce_data()
    {
        QTest::addColumn<bool>("idleTimeKnown");
        QTest::addColumn<int>("notices");
        QTest::newRow("idle time told") << true << 0;
        QTest::newRow("idle time missing") << false << 1;
    }

    void aDesktopWithoutIdleTimeIsToldOnce()
    {
        QFETCH(bool, idleTimeKnown);
        QFETCH(int, notices);
        TempHome home;
        L::lang = AppLanguage::en;
        PlatformServices platform = FakePlatform::create();
        static_cast<FakeIdleTimeSource&>(*platform.idleTime).setAvailable(idleTimeKnown);
        auto& notifier = static_cast<FakeDesktopNotifier&>(*platform.desktopNotifier);
        RestbeaconApp app(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
                          std::move(platform));
        app.start();
        QCOMPARE(notifier.notices().size(), notices);
        if (notices)
            QVERIFY(notifier.notices().constFirst().body.contains(QStringLiteral("GNOME's idle monitor")));
    }

    // A notice at start-up carries the program's icon, as every later one does: the icon is
    // the toolkit's before anything can be told.
    void aNoticeAtStartUpHasTheIcon()
    {
        TempHome home;
        QApplication::setWindowIcon(QIcon());
        PlatformServices platform = FakePlatform::create();
        // What start-up tells: here that the desktop does not tell idle time.
        static_cast<FakeIdleTimeSource&>(*platform.idleTime).setAvailable(false);
        auto notifier = std::make_unique<IconWitness>();
        const IconWitness& witness = *notifier;
        platform.desktopNotifier = std::move(notifier);
        RestbeaconApp app(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
                          std::move(platform));
        app.start();
        QCOMPARE(witness.noticesWithIcon, QList<bool>{true});
    }

    // The store runs on the program's clock: what another program's lock held back at start
    // is written by the program's own retries.
    void theStoreRetriesOnTheProgramsClock()
    {
        TempHome home;
        const BuildInfo build{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
        const QString directory = Database::defaultDataDirectory(build);
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        std::make_unique<Database>(directory, clock).reset();
        auto other = std::make_optional<HeldLock>(directory + QStringLiteral("/data.db"));
        QVERIFY(other->held());
        RestbeaconApp app(build, FakePlatform::create(), clock);
        app.start();
        QCOMPARE(app.state().phase(), AppPhase::working);
        other.reset();
        const auto sessions = [&directory] {
            SqliteConnection reader;
            reader.open(directory + QStringLiteral("/data.db"));
            SqliteStatement count(reader, "SELECT COUNT(*) FROM sessions");
            return count.next() ? count.columnInt(0) : -1;
        };
        QCOMPARE(sessions(), 0);

        clock.advance(Database::kRetryInterval);

        QCOMPARE(sessions(), 1);
    }

    // Started while another program holds the store for reads too, the program speaks the
    // default language until the settings can be read; what it says once the store frees
    // is in the user's own language, read then.
    void whatIsSaidWhenTheStoreFreesIsInTheStoredLanguage_data()
    {
        QTest::addColumn<bool>("keptWritesRefused");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("kept writes saved")
            << false << QStringLiteral("记录已保存")
            << QStringLiteral("另一个程序已放开数据文件：期间保留的改动都已保存，设置和记录照常读取和保存。");
        QTest::newRow("kept writes refused once it frees")
            << true << QStringLiteral("有改动未能保存")
            << QStringLiteral("另一个程序已放开数据文件，但期间保留的1 个工作时段写不进去（磁盘已满"
                              "或文件夹只读？），已丢失。能写入后会自动继续保存。");
    }

    void whatIsSaidWhenTheStoreFreesIsInTheStoredLanguage()
    {
        QFETCH(bool, keptWritesRefused);
        QFETCH(QString, title);
        QFETCH(QString, body);
        TempHome home;
        L::lang = AppLanguage::en;
        const BuildInfo build{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
        const QString directory = Database::defaultDataDirectory(build);
        const QString path = directory + QStringLiteral("/data.db");
        ManualClock clock(QDateTime(QDate(2026, 3, 18), QTime(15, 30), Qt::UTC));
        {
            Database earlier(directory, clock);
            const AppConfig stored = earlier.loadConfig().value();
            AppConfig chinese = stored;
            chinese.language = AppLanguage::zh;
            earlier.saveConfig(stored, chinese);
            earlier.setOnboardingCompleted(true);
        }
        L::lang = AppLanguage::en;
        auto other = std::make_optional<HeldLock>(path, HeldLock::Mode::readsToo);
        QVERIFY(other->held());
        PlatformServices platform = FakePlatform::create();
        const auto& notifier = static_cast<FakeDesktopNotifier&>(*platform.desktopNotifier);
        RestbeaconApp app(build, std::move(platform), clock);
        app.start();
        QCOMPARE(notifier.notices().size(), 1);
        QVERIFY(L::lang != AppLanguage::zh);

        other.reset();
        if (keptWritesRefused) {
            // What was kept under the lock is refused for another reason once it goes, as a
            // full disk would refuse it.
            SqliteConnection another;
            another.open(path);
            for (const char* table : {"sessions", "config"}) {
                const QByteArray trigger = QByteArrayLiteral("CREATE TRIGGER refuse_") + table +
                                           " BEFORE INSERT ON " + table +
                                           " BEGIN SELECT RAISE(ABORT, 'refused'); END";
                QCOMPARE(another.exec(trigger.constData()), SQLITE_OK);
            }
        }
        clock.advance(Database::kRetryInterval);

        QCOMPARE(notifier.notices().size(), 2);
        QCOMPARE(notifier.notices().last().title, title);
        QCOMPARE(notifier.notices().last().body, body);
        QCOMPARE(L::lang, AppLanguage::zh);
    }

    // A later start of the program reaches this copy through its running-instance service.
    void aLaterStartShowsThePanel()
    {
        TempHome home;
        PlatformServices platform = FakePlatform::create();
        auto& instance = static_cast<FakeRunningInstance&>(*platform.runningInstance);
        RestbeaconApp app(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
                          std::move(platform));
        app.start();
        QCOMPARE(instance.published(), 1);
        instance.askToShowPanel();
        // No tray host in the fakes: the panel comes as a window.
        QVERIFY(app.panelWindow().isVisible());
    }
};

// Started from a desktop terminal, the test would otherwise find that desktop's tray.
int main(int argc, char* argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/restbeacon-test-bus");
    QApplication application(argc, argv);
    RestbeaconAppTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "RestbeaconAppTest.moc"
