/*
 * Exercises LinuxSessionEvents, which turns logind and screen-saver D-Bus signals, plus Unix
 * termination signals, into screenLocked, screenUnlocked, didWake and terminationRequested. One
 * connection named "emitter" plays logind and both screen savers. It owns their names, so its
 * signals come from the owners the watcher listens to, and it exports FakeLoginManager to answer
 * GetSession. init builds a fresh watcher for each test and waits for sessionResolved before
 * attaching spies; cleanup drops the spies before the watcher. Tests that expect no signal call
 * settle() to prove that the earlier signals have already been handled.
 */
#include "platform/linux/LinuxSessionEvents.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
// The path GetSession returns; lock signals on any other session path are not ours.
const QString kOurSession = QStringLiteral("/org/freedesktop/login1/session/_32");
const QString kFreedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnomeSaver = QStringLiteral("org.gnome.ScreenSaver");
} // namespace

// logind's manager, standing in on the session bus: it names our session.
class FakeLoginManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // Every id GetSession was called with, kept across tests.
    QStringList asked;

public Q_SLOTS:
    QDBusObjectPath GetSession(const QString& id)
    {
        asked << id;
        return QDBusObjectPath(kOurSession);
    }
};

class SessionEventsTest : public QObject {
    Q_OBJECT

private:
    // Unconnected placeholder until initTestCase connects it.
    QDBusConnection m_emitter{QString()};
    // Exported for the whole run, so it must live as long as the test object.
    FakeLoginManager m_manager;
    // Rebuilt in init for every test, so each test starts with a fresh watcher and spy counts of
    // zero.
    std::unique_ptr<LinuxSessionEvents> m_events;
    std::unique_ptr<QSignalSpy> m_locked;
    std::unique_ptr<QSignalSpy> m_unlocked;
    std::unique_ptr<QSignalSpy> m_woke;
    std::unique_ptr<QSignalSpy> m_terminated;

    void emitFrom(QDBusConnection& bus, const QString& path, const QString& interface, const QString& member,
                  const QVariantList& arguments = {})
    {
        // The signal goes out from the given connection, so its sender is whoever owns that
        // connection's names.
        QDBusMessage message = QDBusMessage::createSignal(path, interface, member);
        message.setArguments(arguments);
        QVERIFY(bus.send(message));
    }

    // Signals from one sender arrive in order: once this wake is seen, everything the
    // emitter sent before it has been handled.
    void settle()
    {
        // The count is taken first; PrepareForSleep with false is the end of a sleep, which the
        // watcher reports as one wake.
        const qsizetype wakes = m_woke->count();
        emitFrom(m_emitter, kLoginPath, QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PrepareForSleep"), {false});
        QTRY_COMPARE(m_woke->count(), wakes + 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once: the emitter keeps its names and exported object for every test.
        m_emitter = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("emitter"));
        QVERIFY(m_emitter.registerObject(kLoginPath, &m_manager, QDBusConnection::ExportAllSlots));
        // Claiming all three names makes the emitter the owner the watcher expects for logind and
        // both screen savers.
        for (const QString& name : {kLogin, kFreedesktopSaver, kGnomeSaver})
            QVERIFY(m_emitter.registerService(name));
    }

    void init()
    {
        // The session bus stands in for the system bus, where logind lives.
        m_events = std::make_unique<LinuxSessionEvents>(QDBusConnection::sessionBus(),
                                                        QDBusConnection::sessionBus());
        // The spy must exist before waiting, or an early sessionResolved would be missed; wait()
        // gives up after its default timeout.
        QSignalSpy resolved(m_events.get(), &LinuxSessionEvents::sessionResolved);
        QVERIFY(resolved.wait());
        // The session's signals are subscribed to only now, for the owner of logind's name,
        // which the bus is asked for at the same time: a question of our own on the same
        // connection comes back after both, so no signal emitted below can pass them.
        QVERIFY(QDBusConnection::sessionBus().interface()->serviceOwner(kLogin).isValid());
        // Spies are attached only after resolution, so nothing emitted during setup is counted.
        m_locked = std::make_unique<QSignalSpy>(m_events.get(), &SessionEvents::screenLocked);
        m_unlocked = std::make_unique<QSignalSpy>(m_events.get(), &SessionEvents::screenUnlocked);
        m_woke = std::make_unique<QSignalSpy>(m_events.get(), &SessionEvents::didWake);
        m_terminated = std::make_unique<QSignalSpy>(m_events.get(), &SessionEvents::terminationRequested);
    }

    void cleanup()
    {
        // The spies go before the object they watch.
        m_locked.reset();
        m_unlocked.reset();
        m_woke.reset();
        m_terminated.reset();
        m_events.reset();
    }

    void ourSessionIsAskedForAndWatched()
    {
        // init runs for every test and appends "auto" each time, so only the last entry is
        // checked.
        QCOMPARE(m_manager.asked.last(), QStringLiteral("auto"));
        QCOMPARE(m_events->sessionPath(), kOurSession);
    }

    void screenSaversReportLockAndUnlock_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::newRow("freedesktop") << QStringLiteral("/org/freedesktop/ScreenSaver") << kFreedesktopSaver;
        // The freedesktop saver is expected at both its long and its short object path.
        QTest::newRow("freedesktop at the short path") << QStringLiteral("/ScreenSaver") << kFreedesktopSaver;
        QTest::newRow("GNOME") << QStringLiteral("/org/gnome/ScreenSaver") << kGnomeSaver;
    }

    void screenSaversReportLockAndUnlock()
    {
        QFETCH(QString, path);
        QFETCH(QString, interface);
        // ActiveChanged true is a lock, false an unlock.
        emitFrom(m_emitter, path, interface, QStringLiteral("ActiveChanged"), {true});
        QTRY_COMPARE(m_locked->count(), 1);
        QCOMPARE(m_unlocked->count(), 0);
        emitFrom(m_emitter, path, interface, QStringLiteral("ActiveChanged"), {false});
        QTRY_COMPARE(m_unlocked->count(), 1);
        QCOMPARE(m_locked->count(), 1);
    }

    void logindLocksAndUnlocksOurSession()
    {
        emitFrom(m_emitter, kOurSession, QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("Lock"));
        QTRY_COMPARE(m_locked->count(), 1);
        emitFrom(m_emitter, kOurSession, QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("Unlock"));
        QTRY_COMPARE(m_unlocked->count(), 1);
    }

    // Lockers of desktops without a screen-saver service only set logind's LockedHint.
    void logindLockedHintLocksAndUnlocks()
    {
        // Sends PropertiesChanged on our session path: the interface name, the changed LockedHint
        // and an empty list of invalidated properties.
        const auto hint = [this](const QString& interface, bool locked) {
            emitFrom(m_emitter, kOurSession, QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("PropertiesChanged"),
                     {interface, QVariantMap{{QStringLiteral("LockedHint"), locked}}, QStringList()});
        };
        hint(QStringLiteral("org.freedesktop.login1.Session"), true);
        QTRY_COMPARE(m_locked->count(), 1);
        // A change reported for the User interface must not unlock; settle() proves it was handled
        // before the count is checked.
        hint(QStringLiteral("org.freedesktop.login1.User"), false);
        settle();
        QCOMPARE(m_unlocked->count(), 0);
        hint(QStringLiteral("org.freedesktop.login1.Session"), false);
        QTRY_COMPARE(m_unlocked->count(), 1);
        QCOMPARE(m_locked->count(), 1);
    }

    void anotherSessionsLockIsNotOurs()
    {
        // A lock on session _99, which is not the path GetSession returned.
        emitFrom(m_emitter, QStringLiteral("/org/freedesktop/login1/session/_99"),
                 QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"));
        settle();
        QCOMPARE(m_locked->count(), 0);
    }

    // Three lock reports are expected to raise screenLocked once, and two unlock reports to raise
    // screenUnlocked once.
    void oneLockReportedBySeveralSourcesIsOneEvent()
    {
        emitFrom(m_emitter, kOurSession, QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("Lock"));
        emitFrom(m_emitter, QStringLiteral("/org/gnome/ScreenSaver"), kGnomeSaver,
                 QStringLiteral("ActiveChanged"), {true});
        emitFrom(m_emitter, QStringLiteral("/org/freedesktop/ScreenSaver"), kFreedesktopSaver,
                 QStringLiteral("ActiveChanged"), {true});
        settle();
        QCOMPARE(m_locked->count(), 1);

        emitFrom(m_emitter, QStringLiteral("/org/gnome/ScreenSaver"), kGnomeSaver,
                 QStringLiteral("ActiveChanged"), {false});
        emitFrom(m_emitter, kOurSession, QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("Unlock"));
        settle();
        QCOMPARE(m_unlocked->count(), 1);
        QCOMPARE(m_locked->count(), 1);
    }

    void onlyTheEndOfASleepIsAWake()
    {
        // PrepareForSleep true is the start of a sleep and must not count as a wake.
        emitFrom(m_emitter, kLoginPath, QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PrepareForSleep"), {true});
        settle();
        QCOMPARE(m_woke->count(), 1); // the wake sent by settle() alone
    }

    void signalsFromOtherSendersAreIgnored()
    {
        // This connection owns none of the watched names, so its signals come from the wrong
        // sender.
        QDBusConnection impostor =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
        emitFrom(impostor, QStringLiteral("/org/freedesktop/ScreenSaver"), kFreedesktopSaver,
                 QStringLiteral("ActiveChanged"), {true});
        emitFrom(impostor, kOurSession, QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("Lock"));
        emitFrom(impostor, kLoginPath, QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PrepareForShutdown"), {true});
        // A round trip on the same connection: the bus has routed the signals above by now.
        QVERIFY(impostor.interface()->isServiceRegistered(kLogin).value());
        // settle() comes from the real emitter, so by the time it returns the impostor's signals
        // have been handled too.
        settle();
        QCOMPARE(m_locked->count(), 0);
        QCOMPARE(m_terminated->count(), 0);
        // Named connections stay open until released by name.
        QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
    }

    void aShutdownRequestsTerminationOnce()
    {
        // The same shutdown signal twice still gives one termination request.
        emitFrom(m_emitter, kLoginPath, QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PrepareForShutdown"), {true});
        emitFrom(m_emitter, kLoginPath, QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PrepareForShutdown"), {true});
        settle();
        QCOMPARE(m_terminated->count(), 1);
    }

    void terminationSignalsBecomeOneOrderlyRequest_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void terminationSignalsBecomeOneOrderlyRequest()
    {
        QFETCH(int, signalNumber);
        // Installs the handling that turns the Unix signals into terminationRequested; it must
        // succeed before raise, or the signal could end the test process.
        QVERIFY(m_events->watchTerminationSignals());
        QVERIFY(::raise(signalNumber) == 0);
        // The request arrives through the event loop, not inside raise.
        QTRY_COMPARE(m_terminated->count(), 1);
        // A second signal within 50 ms must not add a second request.
        QVERIFY(::raise(SIGTERM) == 0);
        QTest::qWait(50);
        QCOMPARE(m_terminated->count(), 1);
    }
};

// Runs the tests under a QCoreApplication event loop, which the spies, QTRY macros and D-Bus
// delivery need.
QTEST_GUILESS_MAIN(SessionEventsTest)
#include "SessionEventsTest.moc"
