#pragma once

#include "platform/UserDefaults.h"

#include <QVariantMap>

// User defaults held in memory, with the same typing rules as the real store.
class FakeUserDefaults final : public UserDefaults {
public:
    std::optional<QString> string(const QString& key) const override;
    std::optional<qint64> integer(const QString& key) const override;
    std::optional<bool> boolean(const QString& key) const override;

    void setString(const QString& key, const QString& value) override { m_values.insert(key, value); }
    void setInteger(const QString& key, qint64 value) override { m_values.insert(key, value); }
    void setBoolean(const QString& key, bool value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }

    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};
