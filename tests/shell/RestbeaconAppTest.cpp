#include "shell/RestbeaconApp.h"

#include "../support/TempHome.h"
#include "engine/AppState.h"
#include "shell/MenuPanelWindow.h"
#include "store/Database.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <memory>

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
        QVERIFY(app.menuPanel().isVisible());
        QVERIFY(app.menuPanel().isShownAsWindow());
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
