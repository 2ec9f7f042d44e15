#include "platform/linux/KdeShortcutRegistry.h"
#include "../../support/portal/FakeShortcutRegistry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kToken = QStringLiteral("restbeacon");
const QString kShortcutId = QStringLiteral("quick-confirm");
const QString kSession = QStringLiteral("/org/freedesktop/portal/desktop/session/1_23/") + kToken;
} // namespace

// The registry's verdicts are tested through the portal hot key that asks for them; here,
// which of its answers count.
class KdeShortcutRegistryTest : public QObject {
    Q_OBJECT

private:
    // Lets every answer the registry owes arrive: it answers in the order it was asked.
    static void settle()
    {
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            FakeShortcutRegistry::kService, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping"));
        for (int round = 0; round < 2; ++round)
            QDBusConnection::sessionBus().call(ping, QDBus::BlockWithGui);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_registry.start(QStringLiteral("registry")));
        m_registry.add(kToken, kShortcutId, QStringLiteral("LOGO+Return"));
    }

    void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("registry")); }

    void aCancelledCheckDecidesNothing()
    {
        KdeShortcutRegistry registry(QDBusConnection::sessionBus(), kShortcutId);
        QSignalSpy decided(&registry, &KdeShortcutRegistry::decided);
        registry.check(kSession, FakeShortcutRegistry::key(QStringLiteral("LOGO+Return")));
        QVERIFY(registry.checking());
        registry.cancel();
        QVERIFY(!registry.checking());
        settle();
        QCOMPARE(decided.count(), 0);
    }

    // One question at a time: a check replaces the one under way, whose answers no longer count.
    void aNewCheckReplacesTheOneUnderWay()
    {
        KdeShortcutRegistry registry(QDBusConnection::sessionBus(), kShortcutId);
        int held = 0;
        int decided = 0;
        connect(&registry, &KdeShortcutRegistry::decided, this,
                [&](const KdeShortcutRegistry::Verdict& verdict) {
                    ++decided;
                    held += verdict.outcome == KdeShortcutRegistry::Verdict::Outcome::held;
                });
        registry.check(kSession, FakeShortcutRegistry::key(QStringLiteral("LOGO+space")));
        registry.check(kSession, FakeShortcutRegistry::key(QStringLiteral("LOGO+Return")));
        QTRY_COMPARE(decided, 1);
        settle();
        QCOMPARE(decided, 1);
        QCOMPARE(held, 1);
        QCOMPARE(m_registry.keysSet, QList<QStringList>()); // the first key was never set
    }

private:
    FakeShortcutRegistry m_registry;
};

QTEST_GUILESS_MAIN(KdeShortcutRegistryTest)
#include "KdeShortcutRegistryTest.moc"
