#include "model/BuildInfo.h"
#include "platform/linux/SingleInstanceLock.h"
#include "shell/RestbeaconApp.h"
#include "store/Database.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restbeacon"));
    // The program lives in the tray: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const BuildInfo build = BuildInfo::current();
    SingleInstanceLock lock(SingleInstanceLock::defaultPath(build),
                            SingleInstanceLock::fallbackPath(Database::defaultDataDirectory(build)));
    if (!lock.tryLock())
        return 0;

    RestbeaconApp app(build);
    app.start();
    return application.exec();
}
