#include "platform/linux/PortalQuickConfirmHotKey.h"
#include "../../support/StartableServicesBus.h"
#include "../../support/portal/FakePortal.h"
#include "../../support/portal/FakeShortcutRegistry.h"
#include "model/L.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/PortalShortcut.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr quint64 kShift = QuickConfirmHotKey::kShiftBit;
constexpr quint64 kControl = QuickConfirmHotKey::kControlBit;
constexpr quint64 kOption = QuickConfirmHotKey::kOptionBit;
constexpr quint64 kCommand = QuickConfirmHotKey::kCommandBit;
const QString kRegistry = QStringLiteral("org.kde.kglobalaccel");
const QString kToken = PortalQuickConfirmHotKey::sessionToken(false);
const QString kKdeBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.kde");

// When the portal makes a session whose call the hot key stopped waiting for.
enum class LateSession { beforeTheRetry, asTheRetryComes, afterTheRetry };

// How Plasma's portal backend comes back, once it went away.
enum class BackendReturn {
    once,
    afterTheStart,       // was away when the hot key started
    threeTimesInARow,    // comes back, goes and comes back twice more at once
    goesAgainWhileAsked, // goes again before the session asked of it is made, which is made later
};
} // namespace

Q_DECLARE_METATYPE(LateSession)
Q_DECLARE_METATYPE(BackendReturn)

// A portal that holds back its answer to the version question until the test sends it.
class PortalThatAnswersLate : public QDBusVirtualObject {
public:
    QDBusMessage question;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() != QStringLiteral("Get"))
            return false;
        question = message;
        return true;
    }
};

// A portal process that offers other interfaces but no global shortcuts.
class PortalWithoutShortcuts : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public Q_SLOTS:
    uint ReadAll() { return 0; }
};

class PortalQuickConfirmHotKeyTest : public QObject {
    Q_OBJECT

private:
    QDBusConnection m_portalBus{QString()};
    FakePortal* m_portal = nullptr;
    QObject* m_exported = nullptr;
    std::unique_ptr<FakeShortcutRegistry> m_registry;
    // The bus a test runs on when it needs one that starts services; the session bus otherwise.
    std::unique_ptr<StartableServicesBus> m_desktop;

    // Has the test run on a bus that can start `services`: the portal, its backend, the
    // registry and the hot key (appBus()) all join it.
    StartableServicesBus& startDesktop(const QStringList& services)
    {
        m_desktop = std::make_unique<StartableServicesBus>(services);
        if (m_desktop->address().isEmpty())
            qFatal("The desktop's bus could not be started");
        return *m_desktop;
    }

    QDBusConnection connection(const QString& name) const
    {
        return m_desktop ? QDBusConnection::connectToBus(m_desktop->address(), name)
                         : QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

    // The hot key's connection.
    QDBusConnection appBus() const
    {
        return m_desktop ? connection(QStringLiteral("app")) : QDBusConnection::sessionBus();
    }

    FakeShortcutRegistry& startRegistry()
    {
        m_registry = std::make_unique<FakeShortcutRegistry>();
        if (!m_registry->start(QStringLiteral("registry"), m_desktop ? m_desktop->address() : QString()))
            qFatal("The shortcut registry could not be started");
        return *m_registry;
    }

    void startPortal(QObject* exported, const QString& address = QString())
    {
        m_portalBus = address.isEmpty() ? connection(QStringLiteral("portal"))
                                        : QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        m_exported = exported;
        QVERIFY(m_portalBus.registerObject(
            kPath, exported, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(m_portalBus.registerService(kService));
    }

    // Plasma's portal backend, which holds our session for the portal.
    void startBackend() const { QVERIFY(connection(QStringLiteral("backend")).registerService(kKdeBackend)); }

    static void stopBackend() { QDBusConnection::disconnectFromBus(QStringLiteral("backend")); }

    void startPortal(const QString& address = QString())
    {
        m_portal = new FakePortal;
        startPortal(m_portal, address);
    }

    void stopPortal()
    {
        if (!m_exported)
            return;
        m_portalBus.unregisterService(kService);
        m_portalBus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        delete m_exported;
        m_exported = nullptr;
        m_portal = nullptr;
    }

    // Waits until the hot key's status settles on `status`.
    static bool becomes(const QuickConfirmHotKey& hotKey, HotKeyStatus status)
    {
        return QTest::qWaitFor([&] { return hotKey.status() == status; });
    }

    // A call that `from` sends, and whose answer it waits for: the bus delivers it after
    // everything `from` sent before, and the answer after everything sent back before it.
    static void roundTrip(const QDBusConnection& from, const QDBusMessage& call)
    {
        QCOMPARE(from.call(call, QDBus::BlockWithGui).type(), QDBusMessage::ReplyMessage);
    }

    // Lets everything under way between the hot key and the portal arrive, in place of a
    // wait: the portal takes a question after all the hot key sent before it, and answers
    // after all it sent back. The second round carries what the answers made the hot key
    // send in turn.
    void settle() const
    {
        QDBusMessage version = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version << kInterface << QStringLiteral("version");
        for (int round = 0; round < 2; ++round)
            roundTrip(appBus(), version);
    }

    static void activate(const QDBusConnection& from, const QString& session, const QString& shortcutId)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutId << qulonglong(1234)
               << QVariantMap();
        QVERIFY(from.send(signal));
    }

private Q_SLOTS:
    void initTestCase() { PortalShortcut::registerDBusTypes(); }

    void cleanup()
    {
        stopPortal();
        stopBackend();
        if (m_registry) {
            QDBusConnection::disconnectFromBus(QStringLiteral("registry"));
            m_registry.reset();
        }
        if (m_desktop) {
            QDBusConnection::disconnectFromBus(QStringLiteral("app"));
            m_desktop.reset();
        }
        L::lang = AppLanguage::system;
    }

    void storedShortcutBecomesTheTriggerText_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("command return (the default)") << 36 << kCommand << QStringLiteral("LOGO+Return");
        QTest::newRow("control shift letter") << 0 << (kControl | kShift) << QStringLiteral("CTRL+SHIFT+a");
        QTest::newRow("option command function key")
            << 96 << (kOption | kCommand) << QStringLiteral("ALT+LOGO+F5");
        QTest::newRow("all four") << 12 << (kShift | kControl | kOption | kCommand)
                                  << QStringLiteral("CTRL+ALT+SHIFT+LOGO+q");
        QTest::newRow("bare keypad key") << 76 << quint64(0) << QStringLiteral("KP_Enter");
        QTest::newRow("punctuation") << 30 << kControl << QStringLiteral("CTRL+bracketright");
        QTest::newRow("other bits dropped")
            << 49 << (kCommand | 0x10000 | 0x800000) << QStringLiteral("LOGO+space");
    }

    void storedShortcutBecomesTheTriggerText()
    {
        QFETCH(int, keyCode);
        QFETCH(quint64, modifiers);
        QFETCH(QString, trigger);
        QCOMPARE(PortalQuickConfirmHotKey::trigger(static_cast<quint16>(keyCode), modifiers), trigger);
    }

    void keyCodeWithoutAKeyIsRefused()
    {
        startPortal();
        QCOMPARE(PortalQuickConfirmHotKey::trigger(10, kCommand), std::nullopt);
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(10, kCommand);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::refused);
        hotKey.registerHotKey(10, kCommand, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::refused);
        QVERIFY(becomes(hotKey, HotKeyStatus::refused));
        QVERIFY(m_portal->sessions.isEmpty());
    }

    void bindingOffersTheTriggerAndDescription_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("description");
        QTest::newRow("English") << AppLanguage::en << QStringLiteral("Confirm the break or your return");
        QTest::newRow("Chinese") << AppLanguage::zh << QStringLiteral("确认开始休息或已回来");
    }

    // A portal that registers only through BindShortcuts: the prepared combination is
    // bound, and the registration that follows is answered at once.
    void bindingOffersTheTriggerAndDescription()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, description);
        L::lang = language;
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        QSignalSpy readiness(&hotKey, &QuickConfirmHotKey::readinessChanged);

        hotKey.prepare(0, kControl | kShift);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);

        QCOMPARE(m_portal->sessions.size(), 1);
        QCOMPARE(m_portal->binds.size(), 1);
        const FakePortal::Bind& bind = m_portal->binds.first();
        QCOMPARE(bind.session, m_portal->sessions.first());
        QCOMPARE(bind.parentWindow, QString());
        for (const QList<PortalShortcut>& offered : {m_portal->sessionShortcuts.first(), bind.shortcuts}) {
            QCOMPARE(offered.size(), 1);
            QCOMPARE(offered.first().id, QStringLiteral("quick-confirm"));
            QCOMPARE(offered.first().properties.value(QStringLiteral("description")).toString(), description);
            QCOMPARE(offered.first().properties.value(QStringLiteral("preferred_trigger")).toString(),
                     QStringLiteral("CTRL+SHIFT+a"));
        }
        QCOMPARE(readiness.size(), 2); // pending, registered

        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        hotKey.registerHotKey(0, kControl | kShift, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        QCOMPARE(statuses.size(), 1);
        QCOMPARE(m_portal->binds.size(), 1);
    }

    void aPortalThatTakesShortcutsFromTheSessionOpensNoWindow_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("prepared at start, registered at the alert") << true;
        QTest::newRow("changed during a break, registered unprepared") << false;
    }

    // KDE Plasma 5.27: the shortcut is registered from CreateSession; a bind would only open
    // System Settings (under the break curtain), so none is sent.
    void aPortalThatTakesShortcutsFromTheSessionOpensNoWindow()
    {
        QFETCH(bool, prepared);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        if (prepared) {
            hotKey.prepare(36, kCommand);
            QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        }
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        QCOMPARE(m_portal->sessions.size(), 1);
        QCOMPARE(
            m_portal->sessionShortcuts.first().first().properties.value(QStringLiteral("preferred_trigger")),
            QVariant(QStringLiteral("LOGO+Return")));

        // Later alerts and another start's preparation ask nothing more of the desktop.
        hotKey.unregister();
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        settle();
        QCOMPARE(m_portal->binds.size(), 0);
        QCOMPARE(m_portal->settingsWindowsOpened, 0);
        QCOMPARE(m_portal->sessions.size(), 1);

        activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void aKeyTheSessionCouldNotTakeIsRefusedWithoutAWindow()
    {
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->takenTrigger = QStringLiteral("LOGO+Return");
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::refused);
        hotKey.registerHotKey(36, kCommand, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::refused);
        QCOMPARE(m_portal->binds.size(), 0);

        // Another combination gets a session of its own, and this one is free.
        hotKey.prepare(36, kCommand | kShift);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 2);
        QCOMPARE(m_portal->binds.size(), 0);
    }

    // Where only a bind registers the shortcut (and may show a dialog), a registration
    // never binds: it waits for the combination to be prepared outside the break.
    void aRegistrationNeverBinds()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.registerHotKey(36, kCommand, [] {});
        QTRY_COMPARE(m_portal->sessions.size(), 1);
        settle();
        QCOMPARE(hotKey.status(), HotKeyStatus::pending);
        QCOMPARE(m_portal->binds.size(), 0);

        hotKey.unregister();
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->binds.size(), 1);
        QCOMPARE(m_portal->sessions.size(), 1);
        hotKey.registerHotKey(36, kCommand, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
    }

    void onlyOurShortcutFromThePortalRunsTheAction()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        const QString session = m_portal->sessions.first();

        // Another program on the bus claims to be the portal: ignored. The round trip makes
        // sure its signal has passed the bus before the portal's own.
        QDBusConnection intruder =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("intruder"));
        activate(intruder, session, PortalQuickConfirmHotKey::kShortcutId);
        QVERIFY(intruder.interface()->isServiceRegistered(kService).value());
        QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));
        // The portal itself, but for another shortcut or another session: ignored.
        activate(m_portalBus, session, QStringLiteral("other-shortcut"));
        activate(m_portalBus, QStringLiteral("/org/freedesktop/portal/desktop/session/1_99/other"),
                 PortalQuickConfirmHotKey::kShortcutId);
        activate(m_portalBus, session, PortalQuickConfirmHotKey::kShortcutId);
        QTRY_VERIFY(fired > 0);
        settle();
        QCOMPARE(fired, 1);

        // Unregistered, a press of the still-bound shortcut does nothing.
        hotKey.unregister();
        activate(m_portalBus, session, PortalQuickConfirmHotKey::kShortcutId);
        settle();
        QCOMPARE(fired, 1);
    }

    void withoutTheInterfaceTheHotKeyCannotBeHad_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::addColumn<HotKeyStatus>("readiness");
        // A portal may yet start (KDE Plasma starts it late): only its own word says no.
        QTest::newRow("no portal on the bus") << false << HotKeyStatus::waiting;
        QTest::newRow("portal without global shortcuts") << true << HotKeyStatus::unavailable;
    }

    void withoutTheInterfaceTheHotKeyCannotBeHad()
    {
        QFETCH(bool, portalRuns);
        QFETCH(HotKeyStatus, readiness);
        if (portalRuns)
            startPortal(new PortalWithoutShortcuts);
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), readiness);

        // Once known, registrations answer at once.
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QCOMPARE(hotKey.status(), readiness);
        hotKey.registerHotKey(0, kControl, [&] { ++fired; });
        QCOMPARE(hotKey.status(), readiness);
        hotKey.unregister();
        QCOMPARE(hotKey.status(), HotKeyStatus::idle);
        QCOMPARE(fired, 0);
    }

    void aNewCombinationGetsANewSession()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        hotKey.unregister();

        // Another combination: the old session is closed before a new one, under the same
        // token, binds it.
        hotKey.prepare(12, kControl | kOption);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.registerHotKey(12, kControl | kOption, [&] { fired += 10; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 2);
        QCOMPARE(m_portal->sessions.last(), m_portal->sessions.first());
        QCOMPARE(m_portal->failedSessions, 0);
        QCOMPARE(m_portal->closed, QStringList{m_portal->sessions.first()});
        QCOMPARE(m_portal->binds.size(), 2);
        QCOMPARE(m_portal->binds.last().session, m_portal->sessions.last());
        QCOMPARE(
            m_portal->binds.last().shortcuts.first().properties.value(QStringLiteral("preferred_trigger")),
            QVariant(QStringLiteral("CTRL+ALT+q")));

        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_VERIFY(fired > 0);
        settle();
        QCOMPARE(fired, 10);
    }

    void aDeclinedShortcutIsRefusedAndNotAskedAgain_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("keepsShortcuts");
        QTest::newRow("the user cancelled the dialog") << 1u << true;
        QTest::newRow("the user left the shortcut out") << 0u << false;
        QTest::newRow("the portal failed") << 2u << true;
    }

    void aDeclinedShortcutIsRefusedAndNotAskedAgain()
    {
        QFETCH(uint, response);
        QFETCH(bool, keepsShortcuts);
        startPortal();
        m_portal->bindResponse = response;
        m_portal->keepsShortcuts = keepsShortcuts;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::refused);

        hotKey.registerHotKey(36, kCommand, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::refused);
        QCOMPARE(m_portal->binds.size(), 1);
        hotKey.unregister();

        // A changed combination is offered again, and may be accepted this time.
        m_portal->bindResponse = 0;
        m_portal->keepsShortcuts = true;
        hotKey.prepare(36, kCommand | kShift);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->binds.size(), 2);
    }

    void anAnswerAfterUnregisterLeavesItIdle()
    {
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));

        // Another combination needs a new session; unregistered before the portal answers.
        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        hotKey.registerHotKey(0, kControl, [] {});
        hotKey.unregister();
        QTRY_COMPARE(m_portal->sessions.size(), 2);
        settle();
        QCOMPARE(hotKey.status(), HotKeyStatus::idle);
        QCOMPARE(statuses.size(), 3); // idle, pending, idle

        // The session made meanwhile serves the next registration.
        hotKey.registerHotKey(0, kControl, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 2);
    }

    void withdrawingClosesTheSession()
    {
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.withdraw();
        QCOMPARE(hotKey.readiness(), HotKeyStatus::idle);
        QTRY_COMPARE(m_portal->closed, m_portal->sessions);

        // Switched on again: a new session holds the key once more.
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 2);
    }

    void aPortalThatGoesAwayMakesItWait()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        stopPortal();
        QVERIFY(becomes(hotKey, HotKeyStatus::waiting));
        QCOMPARE(hotKey.readiness(), HotKeyStatus::waiting);

        // A portal that starts again is asked for a new session.
        startPortal();
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 1);
    }

    // Asking a portal that is not running would have the bus start the whole portal stack:
    // the hot key waits until something else has started it, and neither the portal nor
    // the shortcut registry is started for it.
    void aPortalNotRunningIsNotStartedButUsedWhenItComes()
    {
        StartableServicesBus desktop({kService, kRegistry});
        QVERIFY(!desktop.address().isEmpty());
        {
            const QDBusConnection bus =
                QDBusConnection::connectToBus(desktop.address(), QStringLiteral("app"));
            PortalQuickConfirmHotKey hotKey(bus, kToken);
            int fired = 0;
            hotKey.prepare(36, kCommand);
            hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
            QVERIFY(desktop.settle(bus));
            QVERIFY(!desktop.wasStarted(kService));
            QCOMPARE(hotKey.status(), HotKeyStatus::waiting);

            startPortal(desktop.address());
            m_portal->takesShortcutsFromSession = true;
            QVERIFY(becomes(hotKey, HotKeyStatus::registered));
            QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
            activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
            QTRY_COMPARE(fired, 1);
            QVERIFY(desktop.settle(bus));
            QVERIFY(!desktop.wasStarted(kService));
            QVERIFY(!desktop.wasStarted(kRegistry));
        }
        stopPortal();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    void theShortcutRegistryIsBelievedOverThePortalsEcho_data()
    {
        QTest::addColumn<QString>("holder");      // another component that holds the key asked for
        QTest::addColumn<QString>("keptTrigger"); // what the registry holds for us from before
        QTest::addColumn<bool>("componentKnown");
        QTest::addColumn<bool>("keepsKeys");         // the registry will not set our key
        QTest::addColumn<bool>("onlyKeySequences");  // the registry answers only its newer calls
        QTest::addColumn<bool>("cannotFindHolders"); // the registry answers who holds a key with an error
        QTest::addColumn<HotKeyStatus>("readiness");
        QTest::addColumn<QString>("keptKey");
        QTest::addColumn<HotKeyStatus>("status"); // the registration's: registered while a kept key serves
        const HotKeyStatus registered = HotKeyStatus::registered;
        const HotKeyStatus refused = HotKeyStatus::refused;
        const QString other = QStringLiteral("Other App");
        const QString space = QStringLiteral("LOGO+space");
        const QString metaSpace = QStringLiteral("Meta+Space");
        QTest::newRow("another program holds the key")
            << other << QString() << true << false << false << false << refused << QString() << refused;
        QTest::newRow("another program holds the key, found by the registry's newer call")
            << other << QString() << true << false << true << false << refused << QString() << refused;
        QTest::newRow("another program holds the key, the registry kept another for us: it confirms")
            << other << space << true << false << false << false << refused << metaSpace << registered;
        QTest::newRow("the key is ours") << QString() << QString() << true << false << false << false
                                         << registered << QString() << registered;
        QTest::newRow("the registry kept another key, and sets ours")
            << QString() << space << true << false << false << false << registered << QString() << registered;
        QTest::newRow("the registry kept another key, and sets ours by its newer call")
            << QString() << space << true << false << true << false << registered << QString() << registered;
        QTest::newRow("the registry kept another key, and keeps it: it confirms")
            << QString() << space << true << true << false << false << refused << metaSpace << registered;
        QTest::newRow("the registry cannot say who holds the key: nothing set, the kept key confirms")
            << QString() << space << true << false << false << true << refused << metaSpace << registered;
        QTest::newRow("the registry cannot say who holds the key by its newer call either")
            << QString() << space << true << false << true << true << refused << metaSpace << registered;
        QTest::newRow("the registry cannot say who holds the key, and keeps none for us")
            << other << QString() << true << false << false << true << refused << QString() << refused;
        QTest::newRow("the registry does not know the session")
            << QString() << QString() << false << false << false << false << registered << QString()
            << registered;
    }

    // KDE Plasma 5.27's portal answers the session with the key it was offered even when
    // kglobalaccel gave it none, or kept another one for it, and leaves that key as it is:
    // only what kglobalaccel holds once it was asked to set ours counts, and a key another
    // component holds, or one the registry cannot say who holds, is refused without asking
    // for it. A key the registry keeps for us meanwhile still confirms, named as such.
    void theShortcutRegistryIsBelievedOverThePortalsEcho()
    {
        QFETCH(QString, holder);
        QFETCH(QString, keptTrigger);
        QFETCH(bool, componentKnown);
        QFETCH(bool, keepsKeys);
        QFETCH(bool, onlyKeySequences);
        QFETCH(bool, cannotFindHolders);
        QFETCH(HotKeyStatus, readiness);
        QFETCH(QString, keptKey);
        QFETCH(HotKeyStatus, status);
        FakeShortcutRegistry& registry = startRegistry();
        registry.keepsKeys = keepsKeys;
        registry.onlyKeySequences = onlyKeySequences;
        registry.cannotFindHolders = cannotFindHolders;
        if (!holder.isEmpty())
            registry.hold(QStringLiteral("other"), holder, QStringLiteral("LOGO+Return"));
        if (!keptTrigger.isEmpty())
            registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, keptTrigger);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        if (componentKnown)
            m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), readiness);
        QCOMPARE(hotKey.keptKey(), keptKey);
        QCOMPARE(hotKey.takenBy(), cannotFindHolders ? QString() : holder);
        QCOMPARE(hotKey.holderUnknown(), cannotFindHolders);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QCOMPARE(hotKey.status(), status);
        QCOMPARE(hotKey.keptKeyInForce(), keptKey);
        QCOMPARE(m_portal->binds.size(), 0);
        QCOMPARE(registry.keys(kToken).contains(FakeShortcutRegistry::key(QStringLiteral("LOGO+Return"))),
                 readiness == HotKeyStatus::registered && componentKnown);
        if (!holder.isEmpty() || cannotFindHolders)
            QCOMPARE(registry.keysSet,
                     QList<QStringList>()); // asked for a key another may hold, we could have none

        activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
        if (status == HotKeyStatus::registered) {
            QTRY_COMPARE(fired, 1);
        } else {
            settle();
            QCOMPARE(fired, 0);
        }
    }

    // Named as the app names its own keys, whatever the interface language: Qt's Chinese
    // translations would write the registry's key "Meta+空格".
    void theKeptKeyIsNamedInTheAppsOwnWords()
    {
        QTranslator toolkit;
        QVERIFY(
            toolkit.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&toolkit);
        FakeShortcutRegistry& registry = startRegistry();
        registry.keepsKeys = true;
        registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, QStringLiteral("LOGO+space"));
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::refused);
        QCOMPARE(hotKey.keptKey(), QStringLiteral("Meta+Space"));
    }

    void plasmaKeepsTheKeyOfAnEarlierSession_data()
    {
        QTest::addColumn<QString>("firstHolder"); // another program that holds the first key at first
        QTest::addColumn<bool>("restart");        // the second key is asked for by a new start
        QTest::addColumn<int>("secondKeyCode");
        QTest::addColumn<quint64>("secondModifiers");
        QTest::addColumn<QString>("secondHolder"); // what holds the second key by then
        QTest::addColumn<bool>(
            "cannotFindHolders"); // by then the registry answers who holds a key with an error
        QTest::addColumn<HotKeyStatus>("first");
        QTest::addColumn<HotKeyStatus>("second");
        QTest::addColumn<QString>("kept");    // the key that still confirms while the second is refused
        QTest::addColumn<QList<int>>("held"); // the registry's keys for us at the end
        const int logoReturn = FakeShortcutRegistry::key(QStringLiteral("LOGO+Return"));
        const int ctrlAltB = FakeShortcutRegistry::key(QStringLiteral("CTRL+ALT+b"));
        const QString other = QStringLiteral("Other App");
        const QString metaReturn = QStringLiteral("Meta+Return");
        const HotKeyStatus registered = HotKeyStatus::registered;
        const HotKeyStatus refused = HotKeyStatus::refused;
        QTest::newRow("the same key, started again")
            << QString() << true << 36 << kCommand << QString() << false << registered << registered
            << QString() << QList<int>{logoReturn};
        QTest::newRow("the key changed between starts")
            << QString() << true << 11 << (kControl | kOption) << QString() << false << registered
            << registered << QString() << QList<int>{ctrlAltB};
        QTest::newRow("the key changed within a run")
            << QString() << false << 11 << (kControl | kOption) << QString() << false << registered
            << registered << QString() << QList<int>{ctrlAltB};
        QTest::newRow("a key another program holds, chosen within a run: the old key stays, and confirms")
            << QString() << false << 11 << (kControl | kOption) << other << false << registered << refused
            << metaReturn << QList<int>{logoReturn};
        QTest::newRow("a key the desktop holds, chosen between starts: the old key stays, and confirms")
            << QString() << true << 2 << kCommand << QStringLiteral("KWin") << false << registered << refused
            << metaReturn << QList<int>{logoReturn};
        QTest::newRow("a key nobody can say who holds, chosen within a run: the old key stays, and confirms")
            << QString() << false << 11 << (kControl | kOption) << QString() << true << registered << refused
            << metaReturn << QList<int>{logoReturn};
        QTest::newRow("taken at the first start, still taken at the next")
            << other << true << 36 << kCommand << other << false << refused << refused << QString()
            << QList<int>();
        QTest::newRow("taken at the first start, freed since, started again")
            << other << true << 36 << kCommand << QString() << false << refused << registered << QString()
            << QList<int>{logoReturn};
        QTest::newRow("taken at the first start, a free key chosen within the run")
            << other << false << 11 << (kControl | kOption) << QString() << false << refused << registered
            << QString() << QList<int>{ctrlAltB};
    }

    // KDE Plasma names the registry's component by the session token, and the component
    // keeps its key from one session to the next, across starts too, and answers a later
    // session with that key, or with none after a refusal: the session has one token
    // (closed before it is used again), the key chosen here is set in the registry unless
    // another component holds it, and only the key the registry then holds counts. While it
    // refuses the key chosen, the key it kept for us confirms.
    void plasmaKeepsTheKeyOfAnEarlierSession()
    {
        QFETCH(QString, firstHolder);
        QFETCH(bool, restart);
        QFETCH(int, secondKeyCode);
        QFETCH(quint64, secondModifiers);
        QFETCH(QString, secondHolder);
        QFETCH(bool, cannotFindHolders);
        QFETCH(HotKeyStatus, first);
        QFETCH(HotKeyStatus, second);
        QFETCH(QString, kept);
        QFETCH(QList<int>, held);
        const auto key = static_cast<quint16>(secondKeyCode);
        FakeShortcutRegistry& registry = startRegistry();
        if (!firstHolder.isEmpty())
            registry.hold(QStringLiteral("first"), firstHolder, QStringLiteral("LOGO+Return"));
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        auto hotKey = std::make_unique<PortalQuickConfirmHotKey>(QDBusConnection::sessionBus(), kToken);
        hotKey->prepare(36, kCommand);
        QTRY_COMPARE(hotKey->readiness(), first);
        QCOMPARE(hotKey->takenBy(), firstHolder);

        registry.letGo(QStringLiteral("first"));
        registry.cannotFindHolders = cannotFindHolders;
        if (!secondHolder.isEmpty())
            registry.hold(QStringLiteral("second"), secondHolder,
                          PortalQuickConfirmHotKey::trigger(key, secondModifiers).value());
        if (restart) {
            hotKey.reset();
            hotKey = std::make_unique<PortalQuickConfirmHotKey>(QDBusConnection::sessionBus(), kToken);
        }
        int fired = 0;
        hotKey->prepare(key, secondModifiers);
        QTRY_COMPARE(hotKey->readiness(), second);
        QCOMPARE(hotKey->takenBy(), secondHolder);
        QCOMPARE(hotKey->keptKey(), kept);
        hotKey->registerHotKey(key, secondModifiers, [&] { ++fired; });
        const bool confirms = second == HotKeyStatus::registered || !kept.isEmpty();
        QCOMPARE(hotKey->status(), confirms ? HotKeyStatus::registered : second);
        QCOMPARE(hotKey->keptKeyInForce(), kept);

        QCOMPARE(m_portal->sessions.size(), 2);
        QVERIFY(m_portal->sessions.first().endsWith(QLatin1Char('/') + kToken));
        QCOMPARE(m_portal->sessions.last(), m_portal->sessions.first());
        QCOMPARE(m_portal->failedSessions, 0);
        QCOMPARE(m_portal->closed, QStringList{m_portal->sessions.first()});
        QCOMPARE(registry.keys(kToken), held);
        for (const QStringList& actionId : registry.keysSet)
            QCOMPARE(actionId,
                     (QStringList{kToken, PortalQuickConfirmHotKey::kShortcutId,
                                  FakeShortcutRegistry::kComponentName, FakeShortcutRegistry::kActionName}));
        QCOMPARE(m_portal->binds.size(), 0);

        // The key the registry holds for us, pressed: the portal reports it for our session.
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        if (confirms) {
            QTRY_COMPARE(fired, 1);
        } else {
            settle();
            QCOMPARE(fired, 0);
        }
    }

    // The registry still owes its answer about a session that went with the portal: the
    // session the portal makes when it comes back is asked for at once, and only its own
    // answer counts.
    void aRegistryQuestionAboutAGoneSessionHoldsNothingUp()
    {
        FakeShortcutRegistry& registry = startRegistry();
        registry.holdsQuestions = true;
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(registry.questionsHeld(), 1);

        stopPortal();
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::waiting);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        QTRY_COMPARE(m_portal->sessions.size(), 1);
        QTRY_COMPARE(registry.questionsHeld(), 2);

        registry.releaseQuestions();
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        int fired = 0;
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void aNewPortalOrSessionIsAskedAsAtAStart_data()
    {
        QTest::addColumn<bool>("portalRestarts"); // else the desktop closes the session
        QTest::addColumn<bool>("leftBehind");     // the portal's backend still holds the old session
        QTest::addColumn<bool>("freedMeanwhile"); // the other program let the chosen key go
        QTest::addColumn<HotKeyStatus>("readiness");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QList<int>>("held"); // the registry's keys for us at the end
        const int logoReturn = FakeShortcutRegistry::key(QStringLiteral("LOGO+Return"));
        const int ctrlAltB = FakeShortcutRegistry::key(QStringLiteral("CTRL+ALT+b"));
        const QString metaReturn = QStringLiteral("Meta+Return");
        QTest::newRow("the portal comes back: the kept key confirms again")
            << true << false << false << HotKeyStatus::refused << metaReturn << QList<int>{logoReturn};
        QTest::newRow("the portal comes back, its backend still holding the old session (KDE): "
                      "refused once, asked again")
            << true << true << false << HotKeyStatus::refused << metaReturn << QList<int>{logoReturn};
        QTest::newRow("the desktop closes the session: the kept key confirms again")
            << false << false << false << HotKeyStatus::refused << metaReturn << QList<int>{logoReturn};
        QTest::newRow("the portal comes back, the chosen key freed meanwhile: it is set")
            << true << false << true << HotKeyStatus::registered << QString() << QList<int>{ctrlAltB};
        QTest::newRow("the desktop closes the session, the chosen key freed meanwhile: it is set")
            << false << false << true << HotKeyStatus::registered << QString() << QList<int>{ctrlAltB};
    }

    // KDE Plasma: another program holds the key chosen, and the key our component had before
    // confirms. A portal that comes back, or a session the desktop closed, has been asked
    // nothing: the key is asked for again as at a start, during the break too.
    void aNewPortalOrSessionIsAskedAsAtAStart()
    {
        QFETCH(bool, portalRestarts);
        QFETCH(bool, leftBehind);
        QFETCH(bool, freedMeanwhile);
        QFETCH(HotKeyStatus, readiness);
        QFETCH(QString, kept);
        QFETCH(QList<int>, held);
        FakeShortcutRegistry& registry = startRegistry();
        registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, QStringLiteral("LOGO+Return"));
        registry.hold(QStringLiteral("other"), QStringLiteral("Other App"), QStringLiteral("CTRL+ALT+b"));
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(11, kControl | kOption);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::refused);
        QCOMPARE(hotKey.keptKey(), QStringLiteral("Meta+Return"));
        hotKey.registerHotKey(11, kControl | kOption, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);

        if (freedMeanwhile)
            registry.letGo(QStringLiteral("other"));
        if (portalRestarts) {
            const QString oldSession = m_portal->sessions.first();
            stopPortal();
            QVERIFY(becomes(hotKey, HotKeyStatus::waiting));
            startPortal();
            m_portal->takesShortcutsFromSession = true;
            m_portal->registry = &registry;
            if (leftBehind)
                m_portal->sessionsLeftBehind << oldSession;
        } else {
            m_portal->endSession(m_portal->sessions.first());
        }
        QTRY_COMPARE(m_portal->sessions.size(), portalRestarts ? 1 : 2);
        QTRY_COMPARE(hotKey.readiness(), readiness);
        QCOMPARE(hotKey.keptKey(), kept);
        QCOMPARE(hotKey.takenBy(), freedMeanwhile ? QString() : QStringLiteral("Other App"));
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        QCOMPARE(hotKey.keptKeyInForce(), kept);
        QCOMPARE(registry.keys(kToken), held);
        QCOMPARE(m_portal->binds.size(), 0);
        QCOMPARE(m_portal->failedSessions, leftBehind ? 1 : 0);

        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void plasmasBackendThatRestartsIsAskedAsAPortalThatCameBack_data()
    {
        QTest::addColumn<bool>("keptKey"); // another program holds the key chosen; the one kept confirms
        QTest::addColumn<BackendReturn>("comesBack");
        QTest::addColumn<bool>("startable"); // the bus could start the backend
        QTest::addColumn<int>("sessions");   // made in all
        QTest::newRow("a plain key, the backend restarts") << false << BackendReturn::once << true << 2;
        QTest::newRow("a kept key, the backend restarts") << true << BackendReturn::once << true << 2;
        QTest::newRow("a plain key, the backend away at the start")
            << false << BackendReturn::afterTheStart << true << 1;
        QTest::newRow("a plain key, three restarts in a row: one new session")
            << false << BackendReturn::threeTimesInARow << true << 2;
        QTest::newRow("a kept key, the backend goes again before the session asked of it is made: "
                      "that one is closed once made")
            << true << BackendReturn::goesAgainWhileAsked << true << 3;
        // One the bus cannot start may still run (started by hand): once seen, it is followed.
        QTest::newRow("a plain key, a backend the bus cannot start restarts")
            << false << BackendReturn::once << false << 2;
    }

    // KDE Plasma: the portal's backend restarts on its own. The portal neither closes our
    // session nor says so, and the new backend knows none: the key is dead until asked for
    // anew, and is not named meanwhile. The portal still holds the old session under our
    // token, so it is closed first; nothing is asked while no backend runs, as the portal
    // would start one, and nothing has the bus start it.
    void plasmasBackendThatRestartsIsAskedAsAPortalThatCameBack()
    {
        QFETCH(bool, keptKey);
        QFETCH(BackendReturn, comesBack);
        QFETCH(bool, startable);
        QFETCH(int, sessions);
        StartableServicesBus& desktop = startDesktop(startable ? QStringList{kKdeBackend} : QStringList());
        FakeShortcutRegistry& registry = startRegistry();
        if (keptKey) {
            registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, QStringLiteral("LOGO+Return"));
            registry.hold(QStringLiteral("other"), QStringLiteral("Other App"), QStringLiteral("CTRL+ALT+b"));
        }
        const bool awayAtTheStart = comesBack == BackendReturn::afterTheStart;
        if (!awayAtTheStart)
            startBackend();
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(appBus(), kToken, true);
        const quint16 key = keptKey ? 11 : 36;
        const quint64 modifiers = keptKey ? kControl | kOption : kCommand;
        const HotKeyStatus readiness = keptKey ? HotKeyStatus::refused : HotKeyStatus::registered;
        const QString inForce = keptKey ? QStringLiteral("Meta+Return") : QString();
        int fired = 0;
        hotKey.prepare(key, modifiers);
        QTRY_COMPARE(hotKey.readiness(), awayAtTheStart ? HotKeyStatus::waiting : readiness);
        hotKey.registerHotKey(key, modifiers, [&] { ++fired; });
        const QString session = m_portal->sessions.value(0);
        if (!awayAtTheStart) {
            QCOMPARE(hotKey.status(), HotKeyStatus::registered);
            QCOMPARE(hotKey.keptKeyInForce(), inForce);
            stopBackend();
        }

        QVERIFY(becomes(hotKey, HotKeyStatus::waiting));
        QCOMPARE(hotKey.keptKeyInForce(), QString());
        settle();
        QCOMPARE(m_portal->sessions.size(), awayAtTheStart ? 0 : 1);
        QCOMPARE(m_portal->closed, QStringList());

        switch (comesBack) {
        case BackendReturn::afterTheStart:
            startBackend();
            break;
        case BackendReturn::once:
            // Until the new session holds the key, it is not named either.
            registry.holdsQuestions = true;
            startBackend();
            QTRY_COMPARE(m_portal->closed, QStringList{session});
            QTRY_VERIFY(registry.questionsHeld() > 0);
            QCOMPARE(m_portal->sessions.size(), 2);
            QCOMPARE(hotKey.status(), HotKeyStatus::pending);
            QCOMPARE(hotKey.keptKeyInForce(), QString());
            registry.releaseQuestions();
            break;
        case BackendReturn::threeTimesInARow:
            for (int restart = 0; restart < 3; ++restart) {
                if (restart > 0)
                    stopBackend();
                startBackend();
            }
            break;
        case BackendReturn::goesAgainWhileAsked:
            m_portal->answersLater = true;
            startBackend();
            QTRY_COMPARE(m_portal->lateSessions(), 1);
            stopBackend();
            QVERIFY(becomes(hotKey, HotKeyStatus::waiting));
            m_portal->answersLater = false;
            startBackend();
            settle();
            QCOMPARE(m_portal->sessions.size(), 1);
            QCOMPARE(hotKey.status(), HotKeyStatus::pending);
            m_portal->completeLateSession();
            break;
        }
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        QCOMPARE(hotKey.keptKeyInForce(), inForce);
        QCOMPARE(hotKey.readiness(), readiness);
        QCOMPARE(hotKey.keptKey(), inForce);
        settle();
        // Each closed but the one in use, none refused.
        QCOMPARE(m_portal->sessions.size(), sessions);
        QCOMPARE(m_portal->closed.size(), sessions - 1);
        QCOMPARE(m_portal->failedSessions, 0);
        QCOMPARE(registry.keys(kToken), QList<int>{FakeShortcutRegistry::key(QStringLiteral("LOGO+Return"))});
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
        QVERIFY(desktop.settle(appBus()));
        QVERIFY(!desktop.wasStarted(kKdeBackend));
    }

    // A desktop that closes the session made anew is not asked over and over: the next start
    // of work asks again.
    void aDesktopThatClosesTheNewSessionTooIsAskedAtTheNextStart()
    {
        FakeShortcutRegistry& registry = startRegistry();
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });

        m_portal->endSession(m_portal->sessions.last());
        QTRY_COMPARE(m_portal->sessions.size(), 2);
        QTRY_COMPARE(hotKey.status(), HotKeyStatus::registered);
        m_portal->endSession(m_portal->sessions.last());
        QVERIFY(becomes(hotKey, HotKeyStatus::pending));
        settle();
        QCOMPARE(m_portal->sessions.size(), 2);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);

        hotKey.unregister();
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 3);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void aKeyTheRegistryCouldNotPlaceIsAskedForAgainAtTheNextStart_data()
    {
        QTest::addColumn<QString>("holder"); // what holds the chosen key by the next start
        QTest::addColumn<HotKeyStatus>("readiness");
        QTest::addColumn<QList<int>>("held"); // the registry's keys for us at the end
        const int logoReturn = FakeShortcutRegistry::key(QStringLiteral("LOGO+Return"));
        const int ctrlAltB = FakeShortcutRegistry::key(QStringLiteral("CTRL+ALT+b"));
        QTest::newRow("the key is free: it is set")
            << QString() << HotKeyStatus::registered << QList<int>{ctrlAltB};
        QTest::newRow("another program holds the key: it is named, and the kept key confirms")
            << QStringLiteral("Other App") << HotKeyStatus::refused << QList<int>{logoReturn};
    }

    // The registry answers who holds the chosen key with an error (busy): the key is not
    // set, the kept key confirms meanwhile, and the next start of work asks again.
    void aKeyTheRegistryCouldNotPlaceIsAskedForAgainAtTheNextStart()
    {
        QFETCH(QString, holder);
        QFETCH(HotKeyStatus, readiness);
        QFETCH(QList<int>, held);
        FakeShortcutRegistry& registry = startRegistry();
        registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, QStringLiteral("LOGO+Return"));
        registry.cannotFindHolders = true;
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(11, kControl | kOption);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::refused);
        QVERIFY(hotKey.holderUnknown());
        QCOMPARE(hotKey.keptKey(), QStringLiteral("Meta+Return"));
        hotKey.registerHotKey(11, kControl | kOption, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        hotKey.unregister();

        registry.cannotFindHolders = false;
        if (!holder.isEmpty())
            registry.hold(QStringLiteral("other"), holder, QStringLiteral("CTRL+ALT+b"));
        hotKey.prepare(11, kControl | kOption);
        QTRY_VERIFY(!hotKey.holderUnknown() && hotKey.readiness() == readiness);
        QCOMPARE(hotKey.takenBy(), holder);
        QCOMPARE(registry.keys(kToken), held);
        hotKey.registerHotKey(11, kControl | kOption, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void aSessionMadeAfterItsCallLapsedIsClosed_data()
    {
        QTest::addColumn<LateSession>("made");
        QTest::addColumn<bool>("closed");             // the late session is closed
        QTest::addColumn<int>("refused");             // sessions the portal refused, as their path was taken
        QTest::addColumn<bool>("refusedWithAnError"); // ... with a D-Bus error rather than a Response
        QTest::newRow("made before the next try") << LateSession::beforeTheRetry << true << 0 << false;
        QTest::newRow("made as the next try comes: that one is refused, and asked for again")
            << LateSession::asTheRetryComes << true << 1 << false;
        QTest::newRow("made as the next try comes: that one fails with an error, and is asked for again")
            << LateSession::asTheRetryComes << true << 1 << true;
        QTest::newRow("made after the next try: refused, and the new session stays")
            << LateSession::afterTheRetry << false << 1 << false;
    }

    // A busy portal may make the session after the call for it timed out. Left open, it
    // would hold the key with no one listening, and keep its path from the next session.
    void aSessionMadeAfterItsCallLapsedIsClosed()
    {
        QFETCH(LateSession, made);
        QFETCH(bool, closed);
        QFETCH(int, refused);
        QFETCH(bool, refusedWithAnError);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->answersTooLate = true;
        m_portal->refusesTakenPathsWithAnError = refusedWithAnError;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        int fired = 0;
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(m_portal->lateSessions(), 1);
        settle();
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        m_portal->answersTooLate = false;
        m_portal->completesLateSessionsFirst = made == LateSession::asTheRetryComes;
        if (made == LateSession::beforeTheRetry) {
            m_portal->completeLateSession();
            QTRY_COMPARE(m_portal->closed.size(), 1);
        }

        // Asked again at the next start of work.
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        if (made == LateSession::afterTheRetry) {
            m_portal->completeLateSession();
            settle();
        }
        // Once, and never the session in use: all have the one token's path.
        QCOMPARE(m_portal->closed, closed ? QStringList{m_portal->sessions.first()} : QStringList());
        QCOMPARE(m_portal->failedSessions, refused);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_COMPARE(fired, 1);
    }

    void anAnswerFromAPortalThatHasGoneIsDropped_data()
    {
        QTest::addColumn<bool>("lateAnswerIsAnError");
        QTest::newRow("the version") << false;
        QTest::newRow("no such interface") << true;
    }

    // The version question went to a portal that restarted before it answered; its late
    // answer must not stand for the portal running now.
    void anAnswerFromAPortalThatHasGoneIsDropped()
    {
        QFETCH(bool, lateAnswerIsAnError);
        PortalThatAnswersLate oldPortal;
        QDBusConnection oldBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("old"));
        QVERIFY(oldBus.registerVirtualObject(kPath, &oldPortal));
        QVERIFY(oldBus.registerService(kService));
        {
            PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
            int fired = 0;
            hotKey.prepare(36, kCommand);
            QTRY_VERIFY(oldPortal.question.type() == QDBusMessage::MethodCallMessage);

            QVERIFY(oldBus.unregisterService(kService));
            QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::waiting);
            startPortal();
            m_portal->takesShortcutsFromSession = true;
            QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);

            QVERIFY(oldBus.send(lateAnswerIsAnError
                                    ? oldPortal.question.createErrorReply(
                                          QDBusError::UnknownInterface,
                                          QStringLiteral("No such interface '%1'").arg(kInterface))
                                    : oldPortal.question.createReply(QVariant::fromValue(QDBusVariant(1u)))));
            hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
            QCOMPARE(hotKey.status(), HotKeyStatus::registered);
            // The hot key has read the late answer once the bus brought it a later call.
            roundTrip(oldBus, QDBusMessage::createMethodCall(
                                  QDBusConnection::sessionBus().baseService(), QStringLiteral("/"),
                                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
            activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
            QTRY_COMPARE(fired, 1);
            QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("old"));
    }

    void onlyAPortalNamingTheMissingInterfaceLacksShortcuts_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<HotKeyStatus>("readiness");
        const QString noInterface =
            QStringLiteral("No such interface “%1” on object at path %2").arg(kInterface, kPath);
        QTest::newRow("timed out while the login was busy")
            << QStringLiteral("org.freedesktop.DBus.Error.NoReply")
            << QStringLiteral("Did not receive a reply.") << HotKeyStatus::pending;
        QTest::newRow("no such method (GLib)") << QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")
                                               << noInterface << HotKeyStatus::unavailable;
        QTest::newRow("no such interface (Qt)")
            << QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface") << noInterface
            << HotKeyStatus::unavailable;
    }

    // A session the portal did not answer is asked for again when the shortcut is next
    // prepared (the next start of work); a portal without the interface is not asked again.
    void onlyAPortalNamingTheMissingInterfaceLacksShortcuts()
    {
        QFETCH(QString, error);
        QFETCH(QString, text);
        QFETCH(HotKeyStatus, readiness);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->createSessionError = error;
        m_portal->createSessionErrorText = text;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(m_portal->failedSessions, 1);
        settle();
        QCOMPARE(hotKey.readiness(), readiness);
        hotKey.registerHotKey(36, kCommand, [] {});
        QCOMPARE(hotKey.status(), readiness);
        settle();
        QCOMPARE(m_portal->failedSessions, 1); // not asked again during the break
        hotKey.unregister();

        m_portal->createSessionError.clear();
        hotKey.prepare(36, kCommand);
        const bool askedAgain = readiness == HotKeyStatus::pending;
        if (askedAgain)
            QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        settle();
        QCOMPARE(m_portal->sessions.size(), askedAgain ? 1 : 0);
        QCOMPARE(hotKey.readiness(), askedAgain ? HotKeyStatus::registered : readiness);
    }

    void theBackendChoosesTheHotKey_data()
    {
        QTest::addColumn<LinuxPlatform::Backend>("backend");
        QTest::addColumn<QString>("desktop"); // XDG_CURRENT_DESKTOP
        QTest::addColumn<bool>("viaPortal");
        QTest::addColumn<HotKeyStatus>("status");
        QTest::newRow("Wayland uses the portal")
            << LinuxPlatform::Backend::wayland << QStringLiteral("GNOME") << true << HotKeyStatus::registered;
        // This bus cannot start the portal's KDE backend: there is none to wait for.
        QTest::newRow("Wayland on a Plasma whose bus cannot start the portal's KDE backend asks the portal")
            << LinuxPlatform::Backend::wayland << QStringLiteral("ubuntu:KDE") << true
            << HotKeyStatus::registered;
        QTest::newRow("X11 without a display")
            << LinuxPlatform::Backend::x11 << QString() << false << HotKeyStatus::unavailable;
        QTest::newRow("no display server")
            << LinuxPlatform::Backend::none << QString() << false << HotKeyStatus::unavailable;
    }

    void theBackendChoosesTheHotKey()
    {
        QFETCH(LinuxPlatform::Backend, backend);
        QFETCH(QString, desktop);
        QFETCH(bool, viaPortal);
        QFETCH(HotKeyStatus, status);
        const bool desktopWasSet = qEnvironmentVariableIsSet("XDG_CURRENT_DESKTOP");
        const QByteArray desktopBefore = qgetenv("XDG_CURRENT_DESKTOP");
        const auto restoreDesktop = qScopeGuard([&] {
            if (desktopWasSet)
                qputenv("XDG_CURRENT_DESKTOP", desktopBefore);
            else
                qunsetenv("XDG_CURRENT_DESKTOP");
        });
        qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
        startPortal();
        const std::unique_ptr<QuickConfirmHotKey> hotKey =
            LinuxPlatform::quickConfirmHotKey(backend, QDBusConnection::sessionBus(), kToken);
        QCOMPARE(qobject_cast<PortalQuickConfirmHotKey*>(hotKey.get()) != nullptr, viaPortal);
        hotKey->prepare(36, kCommand);
        hotKey->registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(*hotKey, status));
        settle();
        QCOMPARE(hotKey->status(), status);
        QCOMPARE(m_portal->binds.size(), status == HotKeyStatus::registered ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(PortalQuickConfirmHotKeyTest)
#include "PortalQuickConfirmHotKeyTest.moc"
