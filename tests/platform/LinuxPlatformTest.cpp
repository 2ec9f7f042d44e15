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
    void theQtPlatformChoosesTheBackend_data()
    {
        QTest::addColumn<QString>("qtPlatform");
        QTest::addColumn<LinuxPlatform::Backend>("backend");
        QTest::newRow("xcb") << QStringLiteral("xcb") << LinuxPlatform::Backend::x11;
        QTest::newRow("wayland") << QStringLiteral("wayland") << LinuxPlatform::Backend::wayland;
        QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << LinuxPlatform::Backend::wayland;
        QTest::newRow("offscreen") << QStringLiteral("offscreen") << LinuxPlatform::Backend::none;
        QTest::newRow("minimal") << QStringLiteral("minimal") << LinuxPlatform::Backend::none;
        QTest::newRow("unknown") << QString() << LinuxPlatform::Backend::none;
    }

    void theQtPlatformChoosesTheBackend()
    {
        QFETCH(QString, qtPlatform);
        QFETCH(LinuxPlatform::Backend, backend);
        QCOMPARE(LinuxPlatform::backendFor(qtPlatform), backend);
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
// and its notification server.
int main(int argc, char* argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/restbeacon-test-bus");
    QGuiApplication application(argc, argv);
    LinuxPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LinuxPlatformTest.moc"
