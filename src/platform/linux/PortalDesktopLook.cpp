#include "platform/linux/PortalDesktopLook.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal's Read wraps the value in one variant more than ReadOne does; unwrap all.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
} // namespace

PortalDesktopLook::PortalDesktopLook(QDBusConnection bus, QObject* parent)
    : DesktopLook(parent), m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // The slot's argument type must be known by name before the bus can match it.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                       QStringLiteral("Read"));
    read << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // No portal, or a desktop without the key: animations stay on.
        if (!reply.isError())
            take(reply.value());
    });
}

void PortalDesktopLook::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == kGroup && key == kKey)
        take(value.variant());
}

void PortalDesktopLook::take(const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    if (plain.typeId() != QMetaType::Bool)
        return;
    const bool enabled = plain.toBool();
    if (enabled == m_animations)
        return;
    m_animations = enabled;
    Q_EMIT animationsEnabledChanged(m_animations);
}
