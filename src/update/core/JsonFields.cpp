/*
 * Strict field readers over one JSON object: a mismatch sets a sticky failure flag and returns an
 * empty value, so a caller reads every field and checks failed() once at the end.
 */
#include "update/core/JsonFields.h"

#include <QJsonValue>

#include <cmath>

QString JsonFields::requiredString(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (!value.isString()) {
        m_failed = true;
        return {};
    }
    return value.toString();
}

std::optional<QString> JsonFields::optionalString(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    // An absent key and an explicit null both count as not given and never fail.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        m_failed = true;
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> JsonFields::optionalSize(const QString& key)
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // Whole numbers that a double carries exactly.
    constexpr double kLargest = 9007199254740992.0;
    // The bound is 2^53, past which a double skips whole numbers; -1 and 1.5 fail the range and
    // floor tests.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > kLargest || std::floor(number) != number) {
        m_failed = true;
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}
