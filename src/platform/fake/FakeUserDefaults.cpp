#include "platform/fake/FakeUserDefaults.h"

std::optional<QString> FakeUserDefaults::string(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> FakeUserDefaults::integer(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

std::optional<bool> FakeUserDefaults::boolean(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}
