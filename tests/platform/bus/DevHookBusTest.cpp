/*
 * Tests DBusDevHookBus, which turns D-Bus signals on the restbeacon.dev interface into
 * hookReceived emissions. A separate "poster" connection sends the signals, and a QSignalSpy
 * records each hook. A development build identifier installs the listener and maps each of eight
 * member names to its DevHookAction, from any object path. A release identifier installs nothing.
 * Other names, the wrong case and other interfaces are dropped; the tests detect this by sending a
 * known hook right after them.
 */
#include "model/BuildInfo.h"
#include "platform/linux/DBusDevHookBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

namespace {
const BuildInfo kDevelopment{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")};
const BuildInfo kRelease{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
} // namespace

class DevHookBusTest : public QObject {
    Q_OBJECT

private:
    // Unconnected until initTestCase and kept open for every test, so all signals come from one
    // sender and arrive in order.
    QDBusConnection m_poster{QString()};

    void post(const QString& member, const QString& interface = QStringLiteral("restbeacon.dev"),
              const QString& path = QStringLiteral("/"))
    {
        // Signals carry no destination; QVERIFY fails the test if the signal cannot be sent.
        QVERIFY(m_poster.send(QDBusMessage::createSignal(path, interface, member)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_poster = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("poster"));
        QVERIFY(m_poster.isConnected());
    }

    void eachHookReachesItsAction_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<DevHookAction>("action");
        QTest::newRow("confirmBreak") << QStringLiteral("confirmBreak") << DevHookAction::confirmBreak;
        QTest::newRow("skipBreak") << QStringLiteral("skipBreak") << DevHookAction::skipBreak;
        QTest::newRow("snoozeBreak") << QStringLiteral("snoozeBreak") << DevHookAction::snoozeBreak;
        QTest::newRow("confirmReturn") << QStringLiteral("confirmReturn") << DevHookAction::confirmReturn;
        QTest::newRow("dump") << QStringLiteral("dump") << DevHookAction::dump;
        QTest::newRow("corruptLow") << QStringLiteral("corruptLow") << DevHookAction::corruptLow;
        QTest::newRow("corruptHigh") << QStringLiteral("corruptHigh") << DevHookAction::corruptHigh;
        QTest::newRow("reset") << QStringLiteral("reset") << DevHookAction::reset;
    }

    void eachHookReachesItsAction()
    {
        QFETCH(QString, member);
        QFETCH(DevHookAction, action);
        DBusDevHookBus bus(kDevelopment, QDBusConnection::sessionBus());
        QVERIFY(bus.isInstalled());
        QSignalSpy hooks(&bus, &DevHookBus::hookReceived);
        // A path other than "/" shows that the object path does not matter.
        post(member, QStringLiteral("restbeacon.dev"), QStringLiteral("/any/path"));
        QTRY_COMPARE(hooks.count(), 1);
        // The first recorded emission's first argument carries the action.
        QCOMPARE(hooks.first().first().value<DevHookAction>(), action);
    }

    void aReleaseBuildListensToNothing()
    {
        DBusDevHookBus release(kRelease, QDBusConnection::sessionBus());
        // A development bus on the same connection gives proof that the signals did arrive.
        DBusDevHookBus development(kDevelopment, QDBusConnection::sessionBus());
        QVERIFY(!release.isInstalled());
        QSignalSpy releaseHooks(&release, &DevHookBus::hookReceived);
        QSignalSpy developmentHooks(&development, &DevHookBus::hookReceived);
        post(QStringLiteral("confirmBreak"));
        post(QStringLiteral("reset"));
        // Both buses read the same connection: when one has both hooks, so could the other.
        QTRY_COMPARE(developmentHooks.count(), 2);
        // Checked only after the development spy has both hooks, so the release bus has seen the
        // same traffic and taken none of it.
        QCOMPARE(releaseHooks.count(), 0);
    }

    void namesOutsideTheEightAreIgnored_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("interface");
        // Near misses: the bare prefix of the corrupt pair, a mode in lower case, a different
        // interface, and one that only starts with restbeacon.dev.
        QTest::newRow("corrupt without a mode")
            << QStringLiteral("corrupt") << QStringLiteral("restbeacon.dev");
        QTest::newRow("lower-case mode") << QStringLiteral("corruptlow") << QStringLiteral("restbeacon.dev");
        QTest::newRow("another interface") << QStringLiteral("reset") << QStringLiteral("restbeacon.other");
        QTest::newRow("prefix of the interface")
            << QStringLiteral("reset") << QStringLiteral("restbeacon.devx");
    }

    void namesOutsideTheEightAreIgnored()
    {
        QFETCH(QString, member);
        QFETCH(QString, interface);
        DBusDevHookBus bus(kDevelopment, QDBusConnection::sessionBus());
        QSignalSpy hooks(&bus, &DevHookBus::hookReceived);
        post(member, interface);
        post(QStringLiteral("dump")); // in order from one sender: once it is here, the other was read
        // Exactly one hook, and that one the dump, means the row's signal produced none; had it
        // been accepted, the count would reach 2.
        QTRY_COMPARE(hooks.count(), 1);
        QCOMPARE(hooks.first().first().value<DevHookAction>(), DevHookAction::dump);
    }
};

QTEST_GUILESS_MAIN(DevHookBusTest)
#include "DevHookBusTest.moc"
