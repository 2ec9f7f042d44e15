#include "shell/RestbeaconApp.h"

#include "../support/TempHome.h"
#include "engine/AppState.h"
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
};

QTEST_MAIN(RestbeaconAppTest)
#include "RestbeaconAppTest.moc"
