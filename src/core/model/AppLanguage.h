#pragma once

#include <QString>

#include <optional>

// The interface-language setting and the rule that turns it into the language used.
enum class AppLanguage { system, zh, en };

namespace AppLanguages {
QString rawValue(AppLanguage language);
std::optional<AppLanguage> fromRawValue(const QString& raw);
// Never `system`: `system` follows the first of the user's preferred languages.
AppLanguage resolved(AppLanguage language);
QString displayName(AppLanguage language);
} // namespace AppLanguages
