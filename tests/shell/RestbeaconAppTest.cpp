#include "shell/RestbeaconApp.h"

#include "../store/HeldLock.h"
#include "../support/TempHome.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "model/ManualClock.h"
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
#include <QTest>

#include <memory>
#include <optional>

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
