/*
 * Checks which idle-time and hot-key services LinuxPlatform::create hands out while an X server is
 * reachable. An x11 session type must yield the X11 implementations, and those must work against
 * the running server. A wayland session type must yield the D-Bus idle source and the portal hot
 * key, even though this process can still reach X.
 */
#include "../../support/TempHome.h"
#include "model/BuildInfo.h"
#include "platform/linux/DBusIdleTimeSource.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/PortalQuickConfirmHotKey.h"
#include "platform/linux/X11IdleTimeSource.h"
#include "platform/linux/X11QuickConfirmHotKey.h"

#include <QTest>

namespace {
PlatformServices createIn(const char* sessionType)
{
    // Only the session type changes between the tests; WAYLAND_DISPLAY is cleared so a display
    // variable inherited from the running desktop cannot be what picks the services.
    qputenv("XDG_SESSION_TYPE", sessionType);
    qunsetenv("WAYLAND_DISPLAY");
    return LinuxPlatform::create(
        BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
}
} // namespace

// On an X server the session, not the X connection, picks the services.
class LinuxPlatformX11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anXSessionGetsTheX11Services()
    {
        TempHome home;
        PlatformServices services = createIn("x11");
        QVERIFY(dynamic_cast<X11IdleTimeSource*>(services.idleTime.get()));
        QVERIFY(dynamic_cast<X11QuickConfirmHotKey*>(services.quickConfirmHotKey.get()));
        // Beyond its type, the X11 idle source must give an actual reading here, not an empty
        // optional.
        QVERIFY(services.idleTime->secondsSinceLastKeyPress().has_value());
        services.quickConfirmHotKey->registerHotKey(36, 0x100000, [] {});
        // The status is read right after the call with no waiting, so registration has to finish
        // within registerHotKey itself.
        QCOMPARE(services.quickConfirmHotKey->status(), HotKeyStatus::registered);
    }

    // Qt drawing through XWayland: the X server would see none of the native windows' input.
    void aWaylandSessionDrawnThroughXWaylandGetsTheDesktopServices()
    {
        TempHome home;
        PlatformServices services = createIn("wayland");
        QVERIFY(dynamic_cast<DBusIdleTimeSource*>(services.idleTime.get()));
        QVERIFY(dynamic_cast<PortalQuickConfirmHotKey*>(services.quickConfirmHotKey.get()));
    }
};

QTEST_MAIN(LinuxPlatformX11Test)
#include "LinuxPlatformX11Test.moc"
