#include "platform/linux/LinuxPlatform.h"
#include "../support/TempHome.h"
#include "model/BuildInfo.h"

#include <QGuiApplication>
#include <QTest>

// The backend choice, and what a desktop without display server or session bus still gets
// (this test runs offscreen, and main() below keeps it off any session bus).
class LinuxPlatformTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A Wayland session gets the desktop's services whatever Qt draws with (XWayland sees
    // only X11 windows' input); the X server's only on an X11 session with Qt on xcb.
    void theSessionChoosesTheBackend_data()
    {
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<bool>("waylandDisplay");
        QTest::addColumn<QString>("qtPlatform");
        QTest::addColumn<LinuxPlatform::Backend>("backend");
        const QString wayland = QStringLiteral("wayland");
        const QString x11 = QStringLiteral("x11");
        const QString xcb = QStringLiteral("xcb");
        const QString offscreen = QStringLiteral("offscreen");
        using B = LinuxPlatform::Backend;
        QTest::newRow("wayland session, Qt through XWayland") << wayland << true << xcb << B::wayland;
        QTest::newRow("wayland session, Qt on wayland") << wayland << true << wayland << B::wayland;
        QTest::newRow("wayland session, Qt on wayland-egl")
            << wayland << true << QStringLiteral("wayland-egl") << B::wayland;
        QTest::newRow("wayland session type alone, xcb") << wayland << false << xcb << B::wayland;
        QTest::newRow("session type in capitals") << QStringLiteral("Wayland") << false << xcb << B::wayland;
        QTest::newRow("WAYLAND_DISPLAY alone, xcb") << QString() << true << xcb << B::wayland;
        QTest::newRow("wayland session, offscreen") << wayland << true << offscreen << B::wayland;
        QTest::newRow("x11 session, xcb") << x11 << false << xcb << B::x11;
        QTest::newRow("no session type, xcb (startx, Xvfb)") << QString() << false << xcb << B::x11;
        QTest::newRow("tty session, xcb") << QStringLiteral("tty") << false << xcb << B::x11;
        QTest::newRow("x11 session, offscreen") << x11 << false << offscreen << B::none;
        QTest::newRow("nothing, offscreen") << QString() << false << offscreen << B::none;
        QTest::newRow("nothing, minimal") << QString() << false << QStringLiteral("minimal") << B::none;
        QTest::newRow("nothing, unknown") << QString() << false << QString() << B::none;
    }

    void theSessionChoosesTheBackend()
    {
        QFETCH(QString, sessionType);
        QFETCH(bool, waylandDisplay);
        QFETCH(QString, qtPlatform);
        QFETCH(LinuxPlatform::Backend, backend);
        QCOMPARE(LinuxPlatform::backendFor(sessionType, waylandDisplay, qtPlatform), backend);
    }

    void withoutADesktopEveryServiceStillAnswers()
    {
        TempHome home;
        PlatformServices services = LinuxPlatform::create(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
        QVERIFY(services.idleTime && services.sessionEvents && services.preBreakNotifier &&
                services.desktopNotifier && services.quickConfirmHotKey && services.soundPlayer &&
                services.loginItem && services.userDefaults && services.devHookBus);

        // Idle time is unknown, so a break still counts down.
        QVERIFY(!services.idleTime->secondsSinceLastMouseMove());
        QVERIFY(!services.idleTime->secondsSinceLastKeyPress());

        int fired = 0;
        services.quickConfirmHotKey->registerHotKey(36, 0x100000, [&] { ++fired; });
        QCOMPARE(services.quickConfirmHotKey->status(), HotKeyStatus::unavailable);
        services.quickConfirmHotKey->unregister();
        QCOMPARE(services.quickConfirmHotKey->status(), HotKeyStatus::idle);

        std::optional<bool> denied;
        services.preBreakNotifier->checkDenied([&](bool answer) { denied = answer; });
        QTRY_VERIFY(denied.has_value());
        QVERIFY(*denied);

        QVERIFY(!services.devHookBus->isInstalled());        // a release build
        services.soundPlayer->play(QStringLiteral("Glass")); // no sound system here: silent, no failure
        QCOMPARE(fired, 0);
    }
};

// Started from a desktop terminal, the test would otherwise reach that desktop's own bus
// and its notification server, and take that desktop's session for its own.
int main(int argc, char* argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/restbeacon-test-bus");
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
    QGuiApplication application(argc, argv);
    LinuxPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LinuxPlatformTest.moc"
