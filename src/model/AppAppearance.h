#pragma once

#include <QList>
#include <QString>

#include <optional>

// The application's light or dark look; `system` follows the desktop.
enum class AppAppearance { system, light, dark };

namespace AppAppearances {
QList<AppAppearance> allCases();
QString rawValue(AppAppearance appearance);
std::optional<AppAppearance> fromRawValue(const QString& raw);
// Chosen from the interface language at each call.
QString label(AppAppearance appearance);
} // namespace AppAppearances
