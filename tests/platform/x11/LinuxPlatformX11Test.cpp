#include "../../support/TempHome.h"
#include "model/BuildInfo.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/X11IdleTimeSource.h"
#include "platform/linux/X11QuickConfirmHotKey.h"

#include <QTest>

// On an X server the X11 services are the ones chosen.
class LinuxPlatformX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anXSessionGetsTheX11Services()
    {
        TempHome home;
        PlatformServices services = LinuxPlatform::create(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
        QVERIFY(dynamic_cast<X11IdleTimeSource*>(services.idleTime.get()));
        QVERIFY(dynamic_cast<X11QuickConfirmHotKey*>(services.quickConfirmHotKey.get()));
        QVERIFY(services.idleTime->secondsSinceLastKeyPress().has_value());
        services.quickConfirmHotKey->registerHotKey(36, 0x100000, [] {});
        QCOMPARE(services.quickConfirmHotKey->status(), HotKeyStatus::registered);
    }
};

QTEST_MAIN(LinuxPlatformX11Test)
#include "LinuxPlatformX11Test.moc"
