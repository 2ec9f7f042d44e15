#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where the alert and the break are shown: in the tray panel, as a floating card at a
// place of each chosen screen, or as a curtain over each chosen screen.
enum class BreakPosition { menuWindow, topRight, topLeft, center, fullscreen };

namespace BreakPositions {
QList<BreakPosition> allCases();
QString rawValue(BreakPosition position);
std::optional<BreakPosition> fromRawValue(const QString& raw);
// Chosen from the interface language at each call.
QString label(BreakPosition position);
} // namespace BreakPositions
