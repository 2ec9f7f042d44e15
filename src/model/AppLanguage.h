#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The interface-language setting and the rule that turns it into the language used.
enum class AppLanguage { system, zh, en };

namespace AppLanguages {
// Every case, in the order the settings picker lists them.
QList<AppLanguage> allCases();
QString rawValue(AppLanguage language);
// Exactly the three raw values (case-sensitive, whole text); anything else gives no value.
std::optional<AppLanguage> fromRawValue(const QString& raw);
// Never `system`: `system` follows the first of the user's preferred languages.
AppLanguage resolved(AppLanguage language);
// The same rule against a given preference list (first entry wins, "en" when empty).
AppLanguage resolved(AppLanguage language, const QStringList& preferredLanguages);
// The name of `system` follows the desktop's language, not the chosen interface language.
QString displayName(AppLanguage language);
} // namespace AppLanguages

// Hashing follows the raw value, so a language hashes like its stored text.
inline size_t qHash(AppLanguage language, size_t seed = 0)
{
    return qHash(AppLanguages::rawValue(language), seed);
}
