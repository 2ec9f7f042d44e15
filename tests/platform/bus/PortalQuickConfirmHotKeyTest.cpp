#include "platform/linux/PortalQuickConfirmHotKey.h"
#include "model/L.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr quint64 kShift = QuickConfirmHotKey::kShiftBit;
constexpr quint64 kControl = QuickConfirmHotKey::kControlBit;
constexpr quint64 kOption = QuickConfirmHotKey::kOptionBit;
constexpr quint64 kCommand = QuickConfirmHotKey::kCommandBit;
} // namespace

class FakePortal;

// A session object of the fake portal; it notes when the client closes it.
class FakePortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    FakePortalSession(QString path, QStringList& closed, QObject* parent)
        : QObject(parent), m_path(std::move(path)), m_closed(closed)
    {
    }

public Q_SLOTS:
    void Close() { m_closed << m_path; }

private:
    QString m_path;
    QStringList& m_closed;
};

// The desktop portal's global shortcuts as a desktop offers them. Each request is answered
// with its Response signal before the method's reply, the tightest order a portal can use.
// By default it registers shortcuts through BindShortcuts only (as GNOME's does); with
// `takesShortcutsFromSession` it behaves as KDE Plasma 5.27's: it registers the shortcuts
// listed in CreateSession and answers with them, and BindShortcuts only opens the
// desktop's shortcut settings and answers an empty list.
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
    uint bindResponse = 0;      // 1: the user cancelled the dialog
    bool keepsShortcuts = true; // false: the user left our shortcut out
    bool takesShortcutsFromSession = false;
    QString takenTrigger; // held by another program: listed without a trigger
    int settingsWindowsOpened = 0;

    uint version() const { return 1; }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options)
    {
        const QString session = QStringLiteral("%1/session/%2/%3")
                                    .arg(kPath, senderElement(),
                                         options.value(QStringLiteral("session_handle_token")).toString());
        sessions << session;
        const auto listed = qdbus_cast<QList<PortalShortcut>>(options.value(QStringLiteral("shortcuts")));
        sessionShortcuts << listed;
        connection().registerObject(session, new FakePortalSession(session, closed, this),
                                    QDBusConnection::ExportAllSlots);
        QVariantMap results{{QStringLiteral("session_handle"), session}};
        if (takesShortcutsFromSession)
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(registered(listed)));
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

    QDBusObjectPath respond(const QVariantMap& options, uint response, const QVariantMap& results)
    {
        const QString request =
            QStringLiteral("%1/request/%2/%3")
                .arg(kPath, senderElement(), options.value(QStringLiteral("handle_token")).toString());
        QDBusMessage signal = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        connection().send(signal);
        return QDBusObjectPath(request);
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

    void startPortal(QObject* exported)
    {
        m_portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        m_exported = exported;
        QVERIFY(m_portalBus.registerObject(
            kPath, exported, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        QVERIFY(m_portalBus.registerService(kService));
    }

    void startPortal()
    {
        m_portal = new FakePortal;
        startPortal(m_portal);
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        QTest::qWait(50);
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
        hotKey.registerHotKey(36, kCommand, [] {});
        QTRY_COMPARE(m_portal->sessions.size(), 1);
        QTest::qWait(50);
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        QTest::qWait(50);
        QCOMPARE(fired, 1);

        // Unregistered, a press of the still-bound shortcut does nothing.
        hotKey.unregister();
        activate(m_portalBus, session, PortalQuickConfirmHotKey::kShortcutId);
        QTest::qWait(50);
        QCOMPARE(fired, 1);
    }

    void withoutTheInterfaceTheHotKeyIsUnavailable_data()
    {
        QTest::addColumn<bool>("portalRuns");
        QTest::newRow("no portal on the bus") << false;
        QTest::newRow("portal without global shortcuts") << true;
    }

    void withoutTheInterfaceTheHotKeyIsUnavailable()
    {
        QFETCH(bool, portalRuns);
        if (portalRuns)
            startPortal(new PortalWithoutShortcuts);
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
        int fired = 0;
        hotKey.prepare(36, kCommand);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::unavailable);

        // Once known, registrations answer at once.
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::unavailable);
        hotKey.registerHotKey(0, kControl, [&] { ++fired; });
        QCOMPARE(hotKey.status(), HotKeyStatus::unavailable);
        hotKey.unregister();
        QCOMPARE(hotKey.status(), HotKeyStatus::idle);
        QCOMPARE(fired, 0);
    }

    void aNewCombinationGetsANewSession()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
        int fired = 0;
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [&] { ++fired; });
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        hotKey.unregister();

        // Another combination: the old session is closed, a new one binds it.
        hotKey.prepare(12, kControl | kOption);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        QTRY_COMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.registerHotKey(12, kControl | kOption, [&] { fired += 10; });
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 2);
        QCOMPARE(m_portal->binds.size(), 2);
        QCOMPARE(m_portal->binds.last().session, m_portal->sessions.last());
        QCOMPARE(
            m_portal->binds.last().shortcuts.first().properties.value(QStringLiteral("preferred_trigger")),
            QVariant(QStringLiteral("CTRL+ALT+q")));
        QTRY_COMPARE(m_portal->closed, QStringList{m_portal->sessions.first()});

        // Presses count only in the new session.
        activate(m_portalBus, m_portal->sessions.first(), PortalQuickConfirmHotKey::kShortcutId);
        activate(m_portalBus, m_portal->sessions.last(), PortalQuickConfirmHotKey::kShortcutId);
        QTRY_VERIFY(fired > 0);
        QTest::qWait(50);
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));

        // Another combination needs a new session; unregistered before the portal answers.
        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        hotKey.registerHotKey(0, kControl, [] {});
        hotKey.unregister();
        QTRY_COMPARE(m_portal->sessions.size(), 2);
        QTest::qWait(50);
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
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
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

    void aPortalThatGoesAwayMakesItUnavailable()
    {
        startPortal();
        PortalQuickConfirmHotKey hotKey(QDBusConnection::sessionBus());
        hotKey.prepare(36, kCommand);
        hotKey.registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        stopPortal();
        QVERIFY(becomes(hotKey, HotKeyStatus::unavailable));
        QCOMPARE(hotKey.readiness(), HotKeyStatus::unavailable);

        // A portal that starts again is asked for a new session.
        startPortal();
        QVERIFY(becomes(hotKey, HotKeyStatus::registered));
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        QCOMPARE(m_portal->sessions.size(), 1);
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
            LinuxPlatform::quickConfirmHotKey(backend, QDBusConnection::sessionBus());
        QCOMPARE(qobject_cast<PortalQuickConfirmHotKey*>(hotKey.get()) != nullptr, viaPortal);
        hotKey->prepare(36, kCommand);
        hotKey->registerHotKey(36, kCommand, [] {});
        QVERIFY(becomes(*hotKey, status));
        QCOMPARE(m_portal->binds.size(), viaPortal ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(PortalQuickConfirmHotKeyTest)
#include "PortalQuickConfirmHotKeyTest.moc"
