#include "platform/linux/TrayHostMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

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

// A tray host on the session bus is found, and its coming and going is told without asking.
class TrayHostMonitorTest : public QObject {
    Q_OBJECT

private:
    // The watcher answers from a thread of its own: the monitor's questions block.
    QThread m_thread;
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
        m_thread.start();
        m_watcher.moveToThread(&m_thread);
        m_watcherBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
        QVERIFY(m_watcherBus.isConnected());
    }

    void cleanupTestCase()
    {
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }

    void cleanup() { stopWatcher(); }

    void aWatcherWithAHostIsATrayUntilItGoes()
    {
        TrayHostMonitor monitor(QDBusConnection::sessionBus());
        QSignalSpy changed(&monitor, &TrayHostMonitor::changed);
        QVERIFY(!monitor.isPresent());

        startWatcher(true);
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(monitor.isPresent());

        changed.clear();
        stopWatcher();
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(!monitor.isPresent());
    }

    // A watcher shows nothing until the panel that draws the icons registers with it.
    void aWatcherWithoutAHostIsNoTrayUntilOneRegisters()
    {
        startWatcher(false);
        TrayHostMonitor monitor(QDBusConnection::sessionBus());
        QSignalSpy changed(&monitor, &TrayHostMonitor::changed);
        QVERIFY(!monitor.isPresent());

        m_watcher.hostRegistered = true;
        QVERIFY(m_watcherBus.send(QDBusMessage::createSignal(
            kWatcherPath, kWatcher, QStringLiteral("StatusNotifierHostRegistered"))));
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(monitor.isPresent());
    }

    void withoutASessionBusThereIsNoTray()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/restbeacon-test-bus"), QStringLiteral("none"));
        TrayHostMonitor monitor(none);
        QVERIFY(!monitor.isPresent());
    }
};

QTEST_GUILESS_MAIN(TrayHostMonitorTest)
#include "TrayHostMonitorTest.moc"
