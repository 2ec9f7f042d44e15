/*
 * Starts the program once per session. A second start gets no lock, asks the running copy over the
 * session bus to show its panel, and exits. The first start builds the app and runs Qt's event
 * loop.
 */
#include "model/BuildInfo.h"
#include "platform/linux/QtPlatformChoice.h"
#include "platform/linux/SingleInstanceLock.h"
#include "platform/linux/SingleInstanceService.h"
#include "shell/RestbeaconApp.h"
#include "store/Database.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDebug>

int main(int argc, char* argv[])
{
    QtPlatformChoice platform(argc, argv);
    // Built from QtPlatformChoice's argc and argv. platform is declared first so that its
    // arguments outlive the application, which keeps a reference to argc.
    QApplication application(platform.argc(), platform.argv());
    QApplication::setApplicationName(QStringLiteral("Restbeacon"));
    // The program lives in the tray: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const BuildInfo build = BuildInfo::current();
    const QString serviceName = SingleInstanceService::serviceName(build);
    SingleInstanceLock lock(SingleInstanceLock::defaultPath(build),
                            SingleInstanceLock::fallbackPath(Database::defaultDataDirectory(build)));
    if (!lock.tryLock()) {
        // Started again (from the application menu, say): the running copy shows its panel.
        if (!SingleInstanceService::askToShowPanel(QDBusConnection::sessionBus(), serviceName,
                                                   std::chrono::seconds(5)))
            qWarning().noquote() << QStringLiteral(
                "Restbeacon is already running, and it did not answer on the "
                "session bus to show its panel.");
        // Exits with 0 even when the running copy did not answer; only the warning records that.
        return 0;
    }

    // The app lives on the stack until exec() returns.
    RestbeaconApp app(build);
    app.start();
    return application.exec();
}
