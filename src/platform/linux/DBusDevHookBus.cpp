/*
 * Turns D-Bus signals into hookReceived in development builds. The constructor subscribes onHook
 * to one member per action under kInterface, from any sender and path, and onHook maps the member
 * back to its action.
 */
#include "platform/linux/DBusDevHookBus.h"

#include "model/BuildInfo.h"

#include <QDBusMessage>

DBusDevHookBus::DBusDevHookBus(const BuildInfo& build, QDBusConnection sessionBus, QObject* parent)
    : DevHookBus(parent), m_bus(std::move(sessionBus))
{
    if (!build.isDevelopment() || !m_bus.isConnected())
        return;
    bool all = true;
    for (DevHookAction action : DevHookActions::allCases()) {
        // "&& all" comes after connect so every action is still tried after one fails; isInstalled
        // is true only if all succeeded.
        all = m_bus.connect(QString(), QString(), QString::fromLatin1(kInterface),
                            DevHookActions::memberName(action), this, SLOT(onHook(QDBusMessage))) &&
              all;
    }
    m_installed = all;
}

void DBusDevHookBus::onHook(const QDBusMessage& message)
{
    if (message.interface() != QLatin1String(kInterface))
        return;
    if (const std::optional<DevHookAction> action = DevHookActions::fromMemberName(message.member()))
        Q_EMIT hookReceived(*action);
}
