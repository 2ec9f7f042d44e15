#include "platform/linux/PortalQuickConfirmHotKey.h"
#include "../../support/StartableServicesBus.h"
#include "model/L.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/PortalShortcut.h"
#include "platform/linux/RegistryKeySequence.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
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

// A portal trigger as KDE's registry names its key; the few keys these tests use.
int registryKey(const QString& trigger)
{
    static const QHash<QString, int> modifiers{{QStringLiteral("CTRL"), Qt::CTRL},
                                               {QStringLiteral("ALT"), Qt::ALT},
                                               {QStringLiteral("SHIFT"), Qt::SHIFT},
                                               {QStringLiteral("LOGO"), Qt::META}};
    static const QHash<QString, int> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                          {QStringLiteral("space"), Qt::Key_Space},
                                          {QStringLiteral("a"), Qt::Key_A},
                                          {QStringLiteral("b"), Qt::Key_B},
                                          {QStringLiteral("q"), Qt::Key_Q}};
    QStringList parts = trigger.split(QLatin1Char('+'));
    int key = keys.value(parts.takeLast());
    for (const QString& modifier : parts)
        key |= modifiers.value(modifier);
    return key;
}
} // namespace

// One entry of the shortcut registry's list (KDE's kglobalaccel), D-Bus type (ssssssaiai).
struct RegistryShortcut {
    QString action;
    QString actionName;
    QString component;
    QString componentName;
    QString context = QStringLiteral("default");
    QString contextName = QStringLiteral("Default Context");
    QList<int> keys; // the active ones
    QList<int> defaultKeys;
};
Q_DECLARE_METATYPE(RegistryShortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const RegistryShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.action << shortcut.actionName << shortcut.component << shortcut.componentName
             << shortcut.context << shortcut.contextName << shortcut.keys << shortcut.defaultKeys;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RegistryShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.action >> shortcut.actionName >> shortcut.component >> shortcut.componentName >>
        shortcut.context >> shortcut.contextName >> shortcut.keys >> shortcut.defaultKeys;
    argument.endStructure();
    return argument;
}

// KDE's shortcut registry as the portal leaves it: each component at /component/<name>
// lists its shortcuts with their active and default keys. A key another component holds
// is the action's default, but not among its active keys. A component keeps its keys from
// one session to the next: a shortcut it knows keeps its key, whatever the new session
// prefers, and one that got none keeps none.
// Another program may set a shortcut's keys at /kglobalaccel (setForeignShortcut, and the
// newer setForeignShortcutKeys) by its action id: component id, action id, component name,
// action name. A key another component holds is dropped, and listed as 0 then.
class FakeShortcutRegistry : public QDBusVirtualObject {
public:
    static inline const QString kComponentName = QStringLiteral("Restbeacon");
    static inline const QString kActionName = QStringLiteral("Confirm");

    QHash<QString, RegistryShortcut> components; // by object path
    QStringList keysTaken;                       // portal triggers another component holds
    bool keepsKeys = false;        // leaves a shortcut's keys as they are when asked to set them
    bool onlyKeySequences = false; // built without setForeignShortcut: only the newer call
    QList<QStringList> keysSet;    // the action ids of the calls that set keys

    void add(const QString& component, const QString& action, const QString& trigger)
    {
        const QString path = QStringLiteral("/component/") + component;
        if (components.value(path).action == action)
            return;
        const QList<int> key{registryKey(trigger)};
        components.insert(path, {action, kActionName, component, kComponentName, QStringLiteral("default"),
                                 QStringLiteral("Default Context"),
                                 keysTaken.contains(trigger) ? QList<int>() : key, key});
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.path() == QStringLiteral("/kglobalaccel"))
            return setKeys(message, connection);
        if (message.interface() != QStringLiteral("org.kde.kglobalaccel.Component") ||
            message.member() != QStringLiteral("allShortcutInfos") || !components.contains(message.path()))
            return false;
        connection.send(message.createReply(
            QVariant::fromValue(QList<RegistryShortcut>{components.value(message.path())})));
        return true;
    }

private:
    bool setKeys(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QList<int> keys;
        if (message.member() == QStringLiteral("setForeignShortcut") && onlyKeySequences) {
            connection.send(message.createErrorReply(
                QDBusError::UnknownMethod,
                QStringLiteral("No such method 'setForeignShortcut' in interface 'org.kde.KGlobalAccel'")));
            return true;
        }
        if (message.member() == QStringLiteral("setForeignShortcut") &&
            message.signature() == QStringLiteral("asai")) {
            keys = qdbus_cast<QList<int>>(message.arguments().at(1));
        } else if (message.member() == QStringLiteral("setForeignShortcutKeys") &&
                   message.signature() == QStringLiteral("asa(ai)")) {
            for (const RegistryKeySequence& sequence :
                 qdbus_cast<QList<RegistryKeySequence>>(message.arguments().at(1)))
                keys << sequence.keys.value(0);
        } else {
            return false;
        }
        const QStringList actionId = message.arguments().at(0).toStringList();
        keysSet << actionId;
        const auto shortcut = components.find(QStringLiteral("/component/") + actionId.value(0));
        // An action it does not know is left alone, without a word.
        if (!keepsKeys && shortcut != components.end() &&
            actionId == QStringList{shortcut->component, shortcut->action, shortcut->componentName,
                                    shortcut->actionName}) {
            shortcut->keys.clear();
            for (int key : keys)
                shortcut->keys << (isTaken(key) ? 0 : key);
        }
        connection.send(message.createReply());
        return true;
    }

    bool isTaken(int key) const
    {
        return std::any_of(keysTaken.cbegin(), keysTaken.cend(),
                           [key](const QString& trigger) { return registryKey(trigger) == key; });
    }
};

class FakePortal;

// A session object of the fake portal; it notes when the client closes it, and is gone
// then, so that its path can hold a new session.
class FakePortalSession : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    FakePortalSession(QString path, QStringList& closed, QObject* parent)
        : QObject(parent), m_path(std::move(path)), m_closed(closed)
    {
    }

public Q_SLOTS:
    void Close()
    {
        m_closed << m_path;
        connection().unregisterObject(m_path);
        deleteLater();
    }

private:
    QString m_path;
    QStringList& m_closed;
};

// The desktop portal's global shortcuts as a desktop offers them. Each request is answered
// with its Response signal before the method's reply, the tightest order a portal can use.
// A session token already in use by an open session is refused, as real portals do.
// By default it registers shortcuts through BindShortcuts only (as GNOME's does); with
// `takesShortcutsFromSession` it behaves as KDE Plasma 5.27's: it registers the shortcuts
// listed in CreateSession and answers with them, and BindShortcuts only opens the
// desktop's shortcut settings and answers an empty list. With a `registry` it registers
// them there under a component named by the session token, as Plasma does.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    struct Bind {
        QString session;
        QList<PortalShortcut> shortcuts;
        QString parentWindow;
    };

    QStringList sessions;
    QList<QList<PortalShortcut>> sessionShortcuts; // what each CreateSession listed
    QList<Bind> binds;
    QStringList closed;
    int failedSessions = 0;     // CreateSession calls answered with an error
    uint bindResponse = 0;      // 1: the user cancelled the dialog
    bool keepsShortcuts = true; // false: the user left our shortcut out
    bool takesShortcutsFromSession = false;
    QString takenTrigger;                     // held by another program: listed without a trigger
    FakeShortcutRegistry* registry = nullptr; // where sessions' shortcuts are registered, if any
    QString createSessionError;               // CreateSession answers this error instead,
    QString createSessionErrorText;           // with this text
    bool answersTooLate = false;              // the caller gave up waiting; the session is made
    QList<QDBusMessage> lateResponses;        // the Response of such a session, for the test to send
    int settingsWindowsOpened = 0;

    uint version() const { return 1; }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        if (!createSessionError.isEmpty()) {
            ++failedSessions;
            sendErrorReply(createSessionError, createSessionErrorText);
            return {};
        }
        const QString session = QStringLiteral("%1/session/%2/%3")
                                    .arg(kPath, senderElement(),
                                         options.value(QStringLiteral("session_handle_token")).toString());
        if (connection().objectRegisteredAt(session)) {
            ++failedSessions;
            sendErrorReply(QDBusError::Failed, QStringLiteral("A session is open at %1").arg(session));
            return {};
        }
        sessions << session;
        const auto listed = qdbus_cast<QList<PortalShortcut>>(options.value(QStringLiteral("shortcuts")));
        sessionShortcuts << listed;
        connection().registerObject(session, new FakePortalSession(session, closed, this),
                                    QDBusConnection::ExportAllSlots);
        QVariantMap results{{QStringLiteral("session_handle"), session}};
        if (registry) {
            for (const PortalShortcut& shortcut : listed)
                registry->add(options.value(QStringLiteral("session_handle_token")).toString(), shortcut.id,
                              shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        }
        if (takesShortcutsFromSession)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(registered(listed)));
        if (answersTooLate) {
            lateResponses << response(options, 0, results);
            sendErrorReply(QDBusError::NoReply, QStringLiteral("Did not receive a reply."));
            return {};
        }
        return respond(options, 0, results);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<PortalShortcut>& shortcuts,
                                  const QString& parentWindow, const QVariantMap& options)
    {
        binds.append({session.path(), shortcuts, parentWindow});
        if (takesShortcutsFromSession) {
            ++settingsWindowsOpened;
            return respond(options, 0,
                           {{QStringLiteral("shortcuts"), QVariant::fromValue(QList<PortalShortcut>())}});
        }
        QList<PortalShortcut> bound;
        if (keepsShortcuts) {
            for (const PortalShortcut& shortcut : shortcuts)
                bound.append({shortcut.id,
                              {{QStringLiteral("description"),
                                shortcut.properties.value(QStringLiteral("description"))},
                               {QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Q")}}});
        }
        return respond(options, bindResponse, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }

private:
    QList<PortalShortcut> registered(const QList<PortalShortcut>& listed) const
    {
        QList<PortalShortcut> result;
        for (const PortalShortcut& shortcut : listed) {
            const QString trigger = shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            result.append(
                {shortcut.id,
                 {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                  {QStringLiteral("trigger_description"),
                   trigger == takenTrigger ? QString() : QStringLiteral("Meta+Return")}}});
        }
        return result;
    }

    QString senderElement() const
    {
        QString sender = message().service().mid(1);
        return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    QString requestPath(const QVariantMap& options) const
    {
        return QStringLiteral("%1/request/%2/%3")
            .arg(kPath, senderElement(), options.value(QStringLiteral("handle_token")).toString());
    }

    QDBusMessage response(const QVariantMap& options, uint code, const QVariantMap& results) const
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(requestPath(options), QStringLiteral("org.freedesktop.portal.Request"),
                                       QStringLiteral("Response"));
        signal << code << results;
        return signal;
    }

    QDBusObjectPath respond(const QVariantMap& options, uint code, const QVariantMap& results)
    {
        connection().send(response(options, code, results));
        return QDBusObjectPath(requestPath(options));
    }
};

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

    FakeShortcutRegistry& startRegistry()
    {
        m_registry = std::make_unique<FakeShortcutRegistry>();
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("registry"));
        if (!bus.registerVirtualObject(QStringLiteral("/component"), m_registry.get(),
                                       QDBusConnection::SubPath) ||
            !bus.registerVirtualObject(QStringLiteral("/kglobalaccel"), m_registry.get()) ||
            !bus.registerService(kRegistry))
            qFatal("The shortcut registry could not be started");
        return *m_registry;
    }

    void startPortal(QObject* exported, const QString& address = QString())
    {
        m_portalBus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                        QStringLiteral("portal"))
                                        : QDBusConnection::connectToBus(address, QStringLiteral("portal"));
        m_exported = exported;
        QVERIFY(m_portalBus.registerObject(
            kPath, exported, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(m_portalBus.registerService(kService));
    }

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
    static void settle()
    {
        QDBusMessage version = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version << kInterface << QStringLiteral("version");
        for (int round = 0; round < 2; ++round)
            roundTrip(QDBusConnection::sessionBus(), version);
    }

    static void activate(const QDBusConnection& from, const QString& session, const QString& shortcutId)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutId << qulonglong(1234)
               << QVariantMap();
        QVERIFY(from.send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        PortalShortcut::registerDBusTypes();
        qDBusRegisterMetaType<RegistryShortcut>();
        qDBusRegisterMetaType<QList<RegistryShortcut>>();
        RegistryKeySequence::registerDBusTypes();
    }

    void cleanup()
    {
        stopPortal();
        if (m_registry) {
            QDBusConnection::disconnectFromBus(QStringLiteral("registry"));
            m_registry.reset();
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
        QTest::addColumn<bool>("keyTaken");
        QTest::addColumn<QString>("keptTrigger"); // what the registry holds for us from before
        QTest::addColumn<bool>("componentKnown");
        QTest::addColumn<bool>("keepsKeys");        // the registry will not set our key
        QTest::addColumn<bool>("onlyKeySequences"); // the registry has only its newer call to set it
        QTest::addColumn<HotKeyStatus>("readiness");
        QTest::addColumn<QString>("keptKey");
        QTest::newRow("another component holds the key")
            << true << QString() << true << false << false << HotKeyStatus::refused << QString();
        QTest::newRow("the key is ours")
            << false << QString() << true << false << false << HotKeyStatus::registered << QString();
        QTest::newRow("the registry kept another key, and sets ours")
            << false << QStringLiteral("LOGO+space") << true << false << false << HotKeyStatus::registered
            << QString();
        QTest::newRow("the registry kept another key, and sets ours by its newer call")
            << false << QStringLiteral("LOGO+space") << true << false << true << HotKeyStatus::registered
            << QString();
        QTest::newRow("the registry kept another key, and keeps it")
            << false << QStringLiteral("LOGO+space") << true << true << false << HotKeyStatus::refused
            << QStringLiteral("Meta+Space");
        QTest::newRow("the registry does not know the session")
            << true << QString() << false << false << false << HotKeyStatus::registered << QString();
    }

    // KDE Plasma 5.27's portal answers the session with the key it was offered even when
    // kglobalaccel gave it none, or kept another one for it, and leaves that key as it is:
    // only what kglobalaccel holds once it was asked to set ours counts.
    void theShortcutRegistryIsBelievedOverThePortalsEcho()
    {
        QFETCH(bool, keyTaken);
        QFETCH(QString, keptTrigger);
        QFETCH(bool, componentKnown);
        QFETCH(bool, keepsKeys);
        QFETCH(bool, onlyKeySequences);
        QFETCH(HotKeyStatus, readiness);
        QFETCH(QString, keptKey);
        FakeShortcutRegistry& registry = startRegistry();
        registry.keepsKeys = keepsKeys;
        registry.onlyKeySequences = onlyKeySequences;
        if (keyTaken)
            registry.keysTaken << QStringLiteral("LOGO+Return");
        if (!keptTrigger.isEmpty())
            registry.add(kToken, PortalQuickConfirmHotKey::kShortcutId, keptTrigger);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        if (componentKnown)
            m_portal->registry = &registry;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), readiness);
        QCOMPARE(hotKey.keptKey(), keptKey);
        hotKey.registerHotKey(36, kCommand, [] {});
        QCOMPARE(hotKey.status(), readiness);
        QCOMPARE(m_portal->binds.size(), 0);
        const QList<int> held = registry.components.value(QStringLiteral("/component/") + kToken).keys;
        QCOMPARE(held.contains(registryKey(QStringLiteral("LOGO+Return"))),
                 readiness == HotKeyStatus::registered && componentKnown);
    }

    void plasmaKeepsTheKeyOfAnEarlierSession_data()
    {
        QTest::addColumn<bool>("takenAtFirst"); // another program held the first key then
        QTest::addColumn<bool>("restart");      // the second key is asked for by a new start
        QTest::addColumn<int>("secondKeyCode");
        QTest::addColumn<quint64>("secondModifiers");
        QTest::addColumn<bool>("secondTaken"); // another program holds the second key
        QTest::addColumn<HotKeyStatus>("first");
        QTest::addColumn<HotKeyStatus>("second");
        QTest::addColumn<QList<int>>("held"); // the registry's keys for us at the end
        const int logoReturn = registryKey(QStringLiteral("LOGO+Return"));
        const int ctrlAltB = registryKey(QStringLiteral("CTRL+ALT+b"));
        QTest::newRow("the same key, started again")
            << false << true << 36 << kCommand << false << HotKeyStatus::registered
            << HotKeyStatus::registered << QList<int>{logoReturn};
        QTest::newRow("the key changed between starts")
            << false << true << 11 << (kControl | kOption) << false << HotKeyStatus::registered
            << HotKeyStatus::registered << QList<int>{ctrlAltB};
        QTest::newRow("the key changed within a run")
            << false << false << 11 << (kControl | kOption) << false << HotKeyStatus::registered
            << HotKeyStatus::registered << QList<int>{ctrlAltB};
        QTest::newRow("the key changed to one another program holds")
            << false << true << 11 << (kControl | kOption) << true << HotKeyStatus::registered
            << HotKeyStatus::refused << QList<int>{0};
        QTest::newRow("the key was taken at the first start, and freed since")
            << true << true << 36 << kCommand << false << HotKeyStatus::refused << HotKeyStatus::registered
            << QList<int>{logoReturn};
    }

    // KDE Plasma names the registry's component by the session token, and the component
    // keeps its key from one session to the next, across starts too: the session has one
    // token (closed before it is used again), the key chosen here is set in the registry,
    // and only the key the registry then holds counts.
    void plasmaKeepsTheKeyOfAnEarlierSession()
    {
        QFETCH(bool, takenAtFirst);
        QFETCH(bool, restart);
        QFETCH(int, secondKeyCode);
        QFETCH(quint64, secondModifiers);
        QFETCH(bool, secondTaken);
        QFETCH(HotKeyStatus, first);
        QFETCH(HotKeyStatus, second);
        QFETCH(QList<int>, held);
        FakeShortcutRegistry& registry = startRegistry();
        if (takenAtFirst)
            registry.keysTaken << QStringLiteral("LOGO+Return");
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->registry = &registry;
        auto hotKey = std::make_unique<PortalQuickConfirmHotKey>(QDBusConnection::sessionBus(), kToken);
        hotKey->prepare(36, kCommand);
        QTRY_COMPARE(hotKey->readiness(), first);

        registry.keysTaken.clear();
        if (secondTaken)
            registry.keysTaken << QStringLiteral("CTRL+ALT+b");
        if (restart) {
            hotKey.reset();
            hotKey = std::make_unique<PortalQuickConfirmHotKey>(QDBusConnection::sessionBus(), kToken);
        }
        const auto key = static_cast<quint16>(secondKeyCode);
        hotKey->prepare(key, secondModifiers);
        QTRY_COMPARE(hotKey->readiness(), second);
        QCOMPARE(hotKey->keptKey(), QString()); // a refusal here is another program's key
        hotKey->registerHotKey(key, secondModifiers, [] {});
        QCOMPARE(hotKey->status(), second);

        QCOMPARE(m_portal->sessions.size(), 2);
        QVERIFY(m_portal->sessions.first().endsWith(QLatin1Char('/') + kToken));
        QCOMPARE(m_portal->sessions.last(), m_portal->sessions.first());
        QCOMPARE(m_portal->failedSessions, 0);
        QCOMPARE(m_portal->closed, QStringList{m_portal->sessions.first()});
        const QString component = QStringLiteral("/component/") + kToken;
        QCOMPARE(registry.components.keys(), QStringList{component});
        QCOMPARE(registry.components.value(component).keys, held);
        for (const QStringList& actionId : registry.keysSet)
            QCOMPARE(actionId,
                     (QStringList{kToken, PortalQuickConfirmHotKey::kShortcutId,
                                  FakeShortcutRegistry::kComponentName, FakeShortcutRegistry::kActionName}));
        QCOMPARE(m_portal->binds.size(), 0);
    }

    void aSessionMadeAfterItsCallLapsedIsClosed_data()
    {
        QTest::addColumn<bool>("madeBeforeTheRetry");
        QTest::newRow("its answer comes before the next try") << true;
        QTest::newRow("its answer comes after the next try") << false;
    }

    // A busy portal may make the session after the call for it timed out. Left open, it
    // would hold the key with no one listening, and keep its path from the next session.
    void aSessionMadeAfterItsCallLapsedIsClosed()
    {
        QFETCH(bool, madeBeforeTheRetry);
        startPortal();
        m_portal->takesShortcutsFromSession = true;
        m_portal->answersTooLate = true;
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus(), kToken);
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(m_portal->lateResponses.size(), 1);
        settle();
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        const QString lapsed = m_portal->sessions.first();
        m_portal->answersTooLate = false;
        if (madeBeforeTheRetry) {
            QVERIFY(m_portalBus.send(m_portal->lateResponses.takeFirst()));
            QTRY_COMPARE(m_portal->closed, QStringList{lapsed});
        }

        // Asked again at the next start of work.
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        if (!madeBeforeTheRetry) {
            QVERIFY(m_portalBus.send(m_portal->lateResponses.takeFirst()));
            settle();
        }
        QCOMPARE(m_portal->closed, QStringList{lapsed}); // once, and never the new session
        QCOMPARE(m_portal->sessions.size(), 2);
        QCOMPARE(m_portal->failedSessions, 0);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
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
        QTest::addColumn<bool>("viaPortal");
        QTest::addColumn<HotKeyStatus>("status");
        QTest::newRow("Wayland uses the portal")
            << LinuxPlatform::Backend::wayland << true << HotKeyStatus::registered;
        QTest::newRow("X11 without a display")
            << LinuxPlatform::Backend::x11 << false << HotKeyStatus::unavailable;
        QTest::newRow("no display server")
            << LinuxPlatform::Backend::none << false << HotKeyStatus::unavailable;
    }

    void theBackendChoosesTheHotKey()
    {
        QFETCH(LinuxPlatform::Backend, backend);
        QFETCH(bool, viaPortal);
        QFETCH(HotKeyStatus, status);
        startPortal();
        const std::unique_ptr<QuickConfirmHotKey> hotKey =
            LinuxPlatform::quickConfirmHotKey(backend, QDBusConnection::sessionBus(), kToken);
        QCOMPARE(qobject_cast<PortalQuickConfirmHotKey*>(hotKey.get()) != nullptr, viaPortal);
        hotKey->prepare(36, kCommand);
        hotKey->registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(*hotKey, status));
        QCOMPARE(m_portal->binds.size(), viaPortal ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(PortalQuickConfirmHotKeyTest)
#include "PortalQuickConfirmHotKeyTest.moc"
