#pragma once

#include <QString>

#include <optional>

// The phase of the break cycle. The texts the user sees for a phase live with the
// other interface texts.
enum class AppPhase { working, alerting, breaking, waiting, paused };

namespace AppPhases {
QString rawValue(AppPhase phase);
std::optional<AppPhase> fromRawValue(const QString& raw);
} // namespace AppPhases
