/*
 * Converts break-cycle phases to and from their stored text. fromRawValue scans allPhases through
 * rawValue, so the two stay inverse for every phase listed in that array.
 */
#include "model/AppPhase.h"

#include <array>

namespace {
// Each phase once, in the order fromRawValue tries them.
constexpr std::array allPhases{AppPhase::working, AppPhase::alerting, AppPhase::breaking, AppPhase::waiting,
                               AppPhase::paused};
} // namespace

QString AppPhases::rawValue(AppPhase phase)
{
    switch (phase) {
    case AppPhase::alerting:
        return QStringLiteral("alerting");
    case AppPhase::breaking:
        return QStringLiteral("breaking");
    case AppPhase::waiting:
        return QStringLiteral("waiting");
    case AppPhase::paused:
        return QStringLiteral("paused");
    case AppPhase::working:
        break;
    }
    return QStringLiteral("working");
}

std::optional<AppPhase> AppPhases::fromRawValue(const QString& raw)
{
    for (const AppPhase phase : allPhases) {
        if (rawValue(phase) == raw)
            return phase;
    }
    // Only an exact, case-sensitive phase text matches; "Paused" or "" give no value.
    return std::nullopt;
}
