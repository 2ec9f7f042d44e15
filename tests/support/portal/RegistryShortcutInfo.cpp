/*
 * Marshals RegistryShortcutInfo as one D-Bus structure of six strings and two int arrays, and
 * registers the type and its list with Qt D-Bus.
 */
#include "RegistryShortcutInfo.h"

#include <QDBusMetaType>

void RegistryShortcutInfo::registerDBusTypes()
{
    qDBusRegisterMetaType<RegistryShortcutInfo>();
    qDBusRegisterMetaType<QList<RegistryShortcutInfo>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const RegistryShortcutInfo& shortcut)
{
    // The field order here must match operator>> and the (ssssssaiai) signature; swapping two
    // strings would still marshal, but the values would read back in the wrong fields.
    argument.beginStructure();
    argument << shortcut.action << shortcut.actionName << shortcut.component << shortcut.componentName
             << shortcut.context << shortcut.contextName << shortcut.keys << shortcut.defaultKeys;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RegistryShortcutInfo& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.action >> shortcut.actionName >> shortcut.component >> shortcut.componentName >>
        shortcut.context >> shortcut.contextName >> shortcut.keys >> shortcut.defaultKeys;
    argument.endStructure();
    return argument;
}
