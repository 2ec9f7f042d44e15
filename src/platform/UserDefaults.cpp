/*
 * Typed reads and writes layered on the text store: numbers and booleans go through storedText()
 * and storeText(), so a stored text that no longer parses reads as absent rather than as zero or
 * false.
 */
#include "platform/UserDefaults.h"

std::optional<qint64> UserDefaults::integer(const QString& key) const
{
    const std::optional<QString> text = storedText(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<bool> UserDefaults::boolean(const QString& key) const
{
    const std::optional<QString> text = storedText(key);
    // An absent key compares unequal to both literals and falls through to no value.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void UserDefaults::setBoolean(const QString& key, bool value)
{
    storeText(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}
