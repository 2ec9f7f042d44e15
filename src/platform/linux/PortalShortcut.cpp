/*
 * Carries (sa{sv}) shortcut entries across Qt D-Bus. registerDBusTypes must run before such values
 * are sent or received, and both operators stream id, then properties.
 */
#include "platform/linux/PortalShortcut.h"

#include <QDBusMetaType>

void PortalShortcut::registerDBusTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    // Same field order as the reader below, matching the (sa{sv}) signature.
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
