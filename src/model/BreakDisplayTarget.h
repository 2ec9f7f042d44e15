#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which screens show the break surfaces.
enum class BreakDisplayTarget { activeScreen, allScreens, specific };

namespace BreakDisplayTargets {
QList<BreakDisplayTarget> allCases();
QString rawValue(BreakDisplayTarget target);
std::optional<BreakDisplayTarget> fromRawValue(const QString& raw);
// Chosen from the interface language at each call.
QString label(BreakDisplayTarget target);
} // namespace BreakDisplayTargets
