/*
 * Tests PortalDesktopLook against a fake portal Settings object served on a second connection
 * named "desktop". Read answers values from a map keyed "group key", or a NotFound error, and can
 * signal a change during a read to act out a switch racing the start. The look reads animations
 * and colour scheme at start and follows SettingChanged signals for GNOME's, KDE's and the
 * appearance keys. cleanup unregisters the portal, drops the connection and empties both maps, so
 * each test starts bare. Other tests check that a change during the first read wins, that an
 * absent portal is not started but is read once it appears, and the defaults with no portal.
 */
#include "platform/linux/PortalDesktopLook.h"
#include "../../support/StartableServicesBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");
} // namespace

// The portal's settings interface: Read answers a value wrapped in a variant, or an error
// for a key this desktop does not have.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QMap<QString, QVariant> values; // "group key" → value
    // Changed as the key is read: the change is signalled, then the value from before it
    // is answered, as a portal that reads while the desktop switches does.
    QMap<QString, QVariant> changedWhileRead;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Group and key are joined by one space, as in "org.freedesktop.appearance color-scheme",
        // the form the tests insert.
        const QString name = group + QLatin1Char(' ') + key;
        if (changedWhileRead.contains(name)) {
            QDBusMessage signal = QDBusMessage::createSignal(
                message().path(), QStringLiteral("org.freedesktop.portal.Settings"),
                QStringLiteral("SettingChanged"));
            // take removes the entry, so only the first read of that key signals a change; later
            // reads answer from values.
            signal << group << key << QVariant::fromValue(QDBusVariant(changedWhileRead.take(name)));
            connection().send(signal);
            // Answers the value from values rather than the one just signalled, wrapped in a
            // variant inside the returned variant, the same nesting as the normal answer below.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
        }
        const auto found = values.constFind(name);
        // For an unknown key the error reply replaces the return value, so the caller never sees
        // the empty QDBusVariant.
        if (found == values.constEnd()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such key"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
    }
};

class PortalDesktopLookTest : public QObject {
    Q_OBJECT

private:
    // Assigned in offerPortal; cleanup disconnects it by the name "desktop".
    QDBusConnection m_desktop{QString()};
    FakePortalSettings m_portal;

    void offerPortal(const QString& address = QString())
    {
        // An empty address means the ordinary session bus; otherwise the portal is served on the
        // private bus at that address.
        m_desktop = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                                      QStringLiteral("desktop"))
                                      : QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
        QVERIFY(m_desktop.registerObject(kPortalPath, &m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(m_desktop.registerService(kPortal));
    }

    void change(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            kPortalPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        // The value is wrapped in a QDBusVariant so it is sent as a D-Bus variant, as
        // SettingChanged carries it.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(m_desktop.send(signal));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_desktop.unregisterService(kPortal);
        m_desktop.unregisterObject(kPortalPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        m_portal.values.clear();
        m_portal.changedWhileRead.clear();
    }

    // Each desktop's own key, read at start and followed when it changes.
    void theDesktopsSettingsAreReadAndFollowed_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("atStart");
        QTest::addColumn<bool>("animatesAtStart");
        QTest::addColumn<DesktopLook::ColorScheme>("schemeAtStart");
        QTest::addColumn<QVariant>("later");
        QTest::addColumn<bool>("animatesLater");
        QTest::addColumn<DesktopLook::ColorScheme>("schemeLater");
        using S = DesktopLook::ColorScheme;
        const QString animations = QStringLiteral("enable-animations");
        const QString factor = QStringLiteral("AnimationDurationFactor");
        const QString scheme = QStringLiteral("color-scheme");
        // Each row gives the key's value at start with the animations flag and colour scheme
        // expected from it, then a later value and what that must turn into.
        QTest::newRow("GNOME switch") << kGnome << animations << QVariant(false) << false << S::noPreference
                                      << QVariant(true) << true << S::noPreference;
        // KDE's portal passes its configuration on as text.
        QTest::newRow("KDE factor as text")
            << kKde << factor << QVariant(QStringLiteral("0")) << false << S::noPreference
            << QVariant(QStringLiteral("0.5")) << true << S::noPreference;
        // A KDE factor of 0 turns animations off and any nonzero factor turns them on, whether it
        // arrives as text ("0", "0.5") or as a number (0.0, 1.0).
        QTest::newRow("KDE factor as number") << kKde << factor << QVariant(0.0) << false << S::noPreference
                                              << QVariant(1.0) << true << S::noPreference;
        // In these rows the appearance scheme value 1 is dark, 2 light and 0 no preference;
        // animations stay on because this key does not touch them.
        QTest::newRow("dark, then light")
            << kAppearance << scheme << QVariant(1u) << true << S::dark << QVariant(2u) << true << S::light;
        QTest::newRow("light, then no preference") << kAppearance << scheme << QVariant(2u) << true
                                                   << S::light << QVariant(0u) << true << S::noPreference;
    }

    void theDesktopsSettingsAreReadAndFollowed()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QVariant, atStart);
        QFETCH(bool, animatesAtStart);
        QFETCH(DesktopLook::ColorScheme, schemeAtStart);
        QFETCH(QVariant, later);
        QFETCH(bool, animatesLater);
        QFETCH(DesktopLook::ColorScheme, schemeLater);
        m_portal.values.insert(group + QLatin1Char(' ') + key, atStart);
        offerPortal();
        PortalDesktopLook look;
        QSignalSpy animationChanges(&look, &DesktopLook::animationsEnabledChanged);
        QSignalSpy schemeChanges(&look, &DesktopLook::colorSchemeChanged);
        // Waits for the start reads; keys a row does not set leave animations on and the scheme at
        // no preference.
        QTRY_VERIFY(look.animationsEnabled() == animatesAtStart && look.colorScheme() == schemeAtStart);

        // A change to another key in the same group comes first and must alter nothing.
        change(group, QStringLiteral("other-key"), atStart);
        change(group, key, later);
        QTRY_VERIFY(look.animationsEnabled() == animatesLater && look.colorScheme() == schemeLater);
        // A value that flips emits twice: once from the default to the start value, once on the
        // later change. For "light, then no preference" animations stay on, so that row expects 0
        // animation changes but 2 scheme changes.
        QCOMPARE(animationChanges.size(), animatesAtStart == animatesLater ? 0 : 2);
        QCOMPARE(schemeChanges.size(), schemeAtStart == schemeLater ? 0 : 2);
    }

    // A theme switched while the program starts: the change signalled after the first Read
    // was sent is newer than that Read's answer.
    void aChangeDuringTheFirstReadWinsOverItsAnswer()
    {
        const QString scheme = kAppearance + QStringLiteral(" color-scheme");
        // Read will answer 2 (light) but signal a change to 1 (dark) while it does; the look must
        // end dark.
        m_portal.values.insert(scheme, 2u);
        m_portal.changedWhileRead.insert(scheme, 1u);
        // Read after the colour scheme and answered after it: once this is known, so is
        // the colour scheme's answer.
        m_portal.values.insert(kGnome + QStringLiteral(" enable-animations"), false);
        offerPortal();
        PortalDesktopLook look;
        QSignalSpy schemeChanges(&look, &DesktopLook::colorSchemeChanged);
        QTRY_VERIFY(!look.animationsEnabled());
        QCOMPARE(look.colorScheme(), DesktopLook::ColorScheme::dark);
        // Exactly one scheme change, from no preference to dark: the stale light answer must not
        // be applied after the signal.
        QCOMPARE(schemeChanges.size(), 1);
    }

    // A portal that is not running is not started by asking it: on a bare window manager
    // the bus would start it, with the desktop services it brings. It is read once it is
    // there.
    void aPortalNotRunningIsNotStartedButReadWhenItComes()
    {
        // A private bus that can start kPortal on demand and records whether it did.
        StartableServicesBus desktop({kPortal});
        QVERIFY(!desktop.address().isEmpty());
        {
            const QDBusConnection bus =
                QDBusConnection::connectToBus(desktop.address(), QStringLiteral("look"));
            m_portal.values.insert(kGnome + QStringLiteral(" enable-animations"), false);
            PortalDesktopLook look(bus);
            // For 100 ms no portal is registered, and any Read sent in that time would have made
            // the bus start it; wasStarted checks that below.
            QTest::qWait(100);
            offerPortal(desktop.address());
            QTRY_VERIFY(!look.animationsEnabled());

            // Once the bus has settled the look's connection, the portal must still not have been
            // started by the bus.
            QVERIFY(desktop.settle(bus));
            QVERIFY(!desktop.wasStarted(kPortal));
        }
        // Drops the portal and the "desktop" connection while the private bus still exists; the
        // framework runs cleanup again after the test.
        cleanup();
        QDBusConnection::disconnectFromBus(QStringLiteral("look"));
    }

    void withoutAPortalNothingChanges()
    {
        // No fake is offered here: for 50 ms the defaults must hold, with animations on, no
        // colour-scheme preference and no change signals.
        PortalDesktopLook look;
        QSignalSpy animationChanges(&look, &DesktopLook::animationsEnabledChanged);
        QSignalSpy schemeChanges(&look, &DesktopLook::colorSchemeChanged);
        QTest::qWait(50);
        QVERIFY(look.animationsEnabled());
        QCOMPARE(look.colorScheme(), DesktopLook::ColorScheme::noPreference);
        QVERIFY(animationChanges.isEmpty() && schemeChanges.isEmpty());
    }
};

QTEST_MAIN(PortalDesktopLookTest)
#include "PortalDesktopLookTest.moc"
