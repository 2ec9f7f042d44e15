/*
 * Streams a key sequence as a structure holding one int array. It is padded or cut to four entries
 * when written, and read back at whatever length arrives.
 */
#include "platform/linux/RegistryKeySequence.h"

#include <QDBusMetaType>

namespace {
constexpr qsizetype kKeysInASequence = 4;
} // namespace

void RegistryKeySequence::registerDBusTypes()
{
    qDBusRegisterMetaType<RegistryKeySequence>();
    qDBusRegisterMetaType<QList<RegistryKeySequence>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const RegistryKeySequence& sequence)
{
    argument.beginStructure();
    argument.beginArray(QMetaType::fromType<int>());
    // value(i) yields 0 past the end, so {k} goes out as [k, 0, 0, 0], and any key after the
    // fourth is dropped.
    for (qsizetype i = 0; i < kKeysInASequence; ++i)
        argument << sequence.keys.value(i);
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RegistryKeySequence& sequence)
{
    sequence.keys.clear();
    argument.beginStructure();
    argument.beginArray();
    while (!argument.atEnd()) {
        int key = 0;
        argument >> key;
        sequence.keys.append(key);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}
