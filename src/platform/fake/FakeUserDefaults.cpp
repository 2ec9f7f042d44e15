/*
 * Missing keys read as no value; a stored empty text still reads as present.
 */
#include "platform/fake/FakeUserDefaults.h"

std::optional<QString> FakeUserDefaults::storedText(const QString& key) const
{
    const auto found = m_values.constFind(key);
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}
