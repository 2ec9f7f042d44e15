#include "platform/linux/PortalDesktopLook.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

// The portal's settings interface as GNOME's portal offers it: Read answers a value
// wrapped in a variant, SettingChanged tells of a flip.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QVariant animations = true;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    }
};

class PortalDesktopLookTest : public QObject {
    Q_OBJECT

private:
    QDBusConnection m_desktop{QString()};
    FakePortalSettings m_portal;

    void offerPortal()
    {
        m_desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        QVERIFY(m_desktop.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(m_desktop.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void flip(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                         QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(m_desktop.send(signal));
    }

private Q_SLOTS:
    void cleanup()
    {
        m_desktop.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_desktop.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void theDesktopsSwitchIsReadAndFollowed()
    {
        m_portal.animations = false;
        offerPortal();
        PortalDesktopLook setting;
        QSignalSpy changes(&setting, &DesktopLook::animationsEnabledChanged);
        QVERIFY(setting.animationsEnabled()); // until the portal answers
        QTRY_VERIFY(!setting.animationsEnabled());

        flip(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("other-key"), true);
        flip(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
        QTRY_VERIFY(setting.animationsEnabled());
        QCOMPARE(changes.size(), 2);
    }

    void withoutAPortalAnimationsStayOn()
    {
        PortalDesktopLook setting;
        QSignalSpy changes(&setting, &DesktopLook::animationsEnabledChanged);
        QTest::qWait(50);
        QVERIFY(setting.animationsEnabled());
        QVERIFY(changes.isEmpty());
    }
};

QTEST_MAIN(PortalDesktopLookTest)
#include "PortalDesktopLookTest.moc"
