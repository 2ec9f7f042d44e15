#include "platform/linux/TrayHostMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
} // namespace

// The StatusNotifierItem watcher of a panel or desktop extension, as far as a tray host goes.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)

public:
    std::atomic<bool> hostRegistered{false};
    bool isHostRegistered() const { return hostRegistered; }
};

// A tray host on the session bus is found, and its coming and going is told without
// asking again.
class TrayHostMonitorTest : public QObject {
    Q_OBJECT

private:
    FakeStatusNotifierWatcher m_watcher;
    QDBusConnection m_watcherBus{QString()};

    void startWatcher(bool withHost)
    {
        m_watcher.hostRegistered = withHost;
        QVERIFY(m_watcherBus.registerObject(kWatcherPath, &m_watcher, QDBusConnection::ExportAllProperties));
        QVERIFY(m_watcherBus.registerService(kWatcher));
    }

    void stopWatcher()
    {
        m_watcherBus.unregisterService(kWatcher);
        m_watcherBus.unregisterObject(kWatcherPath);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(m_watcherBus.isConnected());
    }

    void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("watcher")); }

    void cleanup() { stopWatcher(); }

    void aWatcherWithAHostIsATrayUntilItGoes()
    {
        TrayHostMonitor monitor(QDBusConnection::sessionBus());
        QSignalSpy changed(&monitor, &TrayHost::kindChanged);
        QSignalSpy hosts(&monitor, &TrayHost::hostsChanged);
        QCOMPARE(monitor.kind(), TrayHost::Kind::none);
        QVERIFY(monitor.hasHost(TrayHost::Kind::none));

        startWatcher(true);
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::statusNotifier);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(changed.constFirst().constFirst().value<TrayHost::Kind>(), TrayHost::Kind::statusNotifier);
        QTRY_COMPARE(hosts.count(), 1);
        QVERIFY(monitor.hasHost(TrayHost::Kind::statusNotifier));
        QVERIFY(!monitor.hasHost(TrayHost::Kind::xembed));

        stopWatcher();
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::none);
        QTRY_COMPARE(changed.count(), 2);
        QTRY_COMPARE(hosts.count(), 2);
        QVERIFY(!monitor.hasHost(TrayHost::Kind::statusNotifier));
    }

    // A watcher shows nothing until the panel that draws the icons registers with it.
    void aWatcherWithoutAHostIsNoTrayUntilOneRegisters()
    {
        startWatcher(false);
        TrayHostMonitor monitor(QDBusConnection::sessionBus());
        QSignalSpy changed(&monitor, &TrayHost::kindChanged);

        m_watcher.hostRegistered = true;
        QVERIFY(m_watcherBus.send(QDBusMessage::createSignal(
            kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"))));
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::statusNotifier);
        QTRY_COMPARE(changed.count(), 1);
    }

    // A watcher that owns its name but does not answer holds nothing up: the program's
    // event loop keeps turning while the question waits, and a late answer still counts.
    void aWatcherThatDoesNotAnswerHoldsNothingUp()
    {
        QThread stuck; // started only later: until then what it owns does not answer
        FakeStatusNotifierWatcher slow;
        slow.hostRegistered = true;
        slow.moveToThread(&stuck);
        QDBusConnection slowBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("slow"));
        QVERIFY(slowBus.registerObject(kWatcherPath, &slow, QDBusConnection::ExportAllProperties));
        QVERIFY(slowBus.registerService(kWatcher));

        TrayHostMonitor monitor(QDBusConnection::sessionBus());
        int turns = 0;
        QTimer turning;
        connect(&turning, &QTimer::timeout, this, [&turns] { ++turns; });
        turning.start(0);
        QTRY_VERIFY(turns >= 100);
        QCOMPARE(monitor.kind(), TrayHost::Kind::none);

        stuck.start();
        QTRY_COMPARE(monitor.kind(), TrayHost::Kind::statusNotifier);
        slowBus.unregisterService(kWatcher);
        slowBus.unregisterObject(kWatcherPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("slow"));
        stuck.quit();
        stuck.wait();
    }

    void withoutASessionBusThereIsNoTray()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/restbeacon-test-bus"), QStringLiteral("none"));
        TrayHostMonitor monitor(none);
        QCOMPARE(monitor.kind(), TrayHost::Kind::none);
    }
};

QTEST_GUILESS_MAIN(TrayHostMonitorTest)
#include "TrayHostMonitorTest.moc"
