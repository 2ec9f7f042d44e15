// Stands in for the running program in installer tests: it installs the archive given as
// its first argument over the program given as its second, pretending to run as the user
// id given as its third, so a test can kill it while the archive is being unpacked.
#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateChecksum.h"
#include "update/core/UpdateInstaller.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    UpdateInstaller::Environment environment;
    environment.executable = arguments[2];
    environment.effectiveUid = arguments[3].toUInt();
    environment.processId = QCoreApplication::applicationPid();
    environment.platformKey = ReleasePlatform::running().key;
    const QString archive = arguments[1];
    UpdateInstaller(environment).install(archive, UpdateChecksum::ofFile(archive).value_or(QString()));
    return 0;
}
