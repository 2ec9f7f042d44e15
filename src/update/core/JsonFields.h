#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Strict reading of one JSON object's fields: a key that is present with another type, or
// a required key that is missing, marks the reader as failed.
class JsonFields final {
public:
    explicit JsonFields(const QJsonObject& object) : m_object(object) {}

    bool failed() const { return m_failed; }

    QString requiredString(const QString& key);
    std::optional<QString> optionalString(const QString& key);
    // A whole number of bytes, 0 or more; 1.5, "12" and -1 fail.
    std::optional<qint64> optionalSize(const QString& key);

private:
    QJsonObject m_object;
    bool m_failed = false;
};
