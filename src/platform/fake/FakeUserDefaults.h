#pragma once

#include "platform/UserDefaults.h"

#include <QMap>

// User defaults held in memory, read and written by the same rules as the real store.
class FakeUserDefaults final : public UserDefaults {
public:
    void remove(const QString& key) override { m_values.remove(key); }

    const QMap<QString, QString>& values() const { return m_values; }

protected:
    std::optional<QString> storedText(const QString& key) const override;
    void storeText(const QString& key, const QString& text) override { m_values.insert(key, text); }

private:
    QMap<QString, QString> m_values;
};
