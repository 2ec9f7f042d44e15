#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

// One shortcut as KDE's shortcut registry (kglobalaccel) lists it, D-Bus type (ssssssaiai).
struct RegistryShortcutInfo {
    QString action;
    QString actionName;
    QString component;
    QString componentName;
    QString context = QStringLiteral("default");
    QString contextName = QStringLiteral("Default Context");
    QList<int> keys; // the active ones
    QList<int> defaultKeys;

    // Makes RegistryShortcutInfo and its list known to Qt D-Bus; safe to repeat.
    static void registerDBusTypes();
};

QDBusArgument& operator<<(QDBusArgument& argument, const RegistryShortcutInfo& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, RegistryShortcutInfo& shortcut);

Q_DECLARE_METATYPE(RegistryShortcutInfo)
