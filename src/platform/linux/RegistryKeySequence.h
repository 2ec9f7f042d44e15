#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>

// One key sequence as KDE's shortcut registry (kglobalaccel) takes it in its newer calls,
// D-Bus type (ai): four combined Qt keys, the unused ones 0.
struct RegistryKeySequence {
    QList<int> keys;

    // Makes RegistryKeySequence and QList<RegistryKeySequence> known to Qt D-Bus; safe to repeat.
    static void registerDBusTypes();
};

QDBusArgument& operator<<(QDBusArgument& argument, const RegistryKeySequence& sequence);
const QDBusArgument& operator>>(const QDBusArgument& argument, RegistryKeySequence& sequence);

Q_DECLARE_METATYPE(RegistryKeySequence)
