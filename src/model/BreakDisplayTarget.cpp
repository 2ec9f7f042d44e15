/*
 * Converts the screen-target setting to and from its stored text, and labels it in the interface
 * language through L::pick. fromRawValue scans allCases through rawValue, so "active", "all" and
 * "specific" each map back to exactly one case.
 */
#include "model/BreakDisplayTarget.h"

#include "model/L.h"

QList<BreakDisplayTarget> BreakDisplayTargets::allCases()
{
    // This order is both the listing order and the order fromRawValue tries.
    return {BreakDisplayTarget::activeScreen, BreakDisplayTarget::allScreens, BreakDisplayTarget::specific};
}

QString BreakDisplayTargets::rawValue(BreakDisplayTarget target)
{
    switch (target) {
    case BreakDisplayTarget::allScreens:
        return QStringLiteral("all");
    case BreakDisplayTarget::specific:
        return QStringLiteral("specific");
    case BreakDisplayTarget::activeScreen:
        break;
    }
    return QStringLiteral("active");
}

std::optional<BreakDisplayTarget> BreakDisplayTargets::fromRawValue(const QString& raw)
{
    // Whole-text, case-sensitive match: "All" or "all " give no value.
    for (const BreakDisplayTarget target : allCases()) {
        if (rawValue(target) == raw)
            return target;
    }
    return std::nullopt;
}

QString BreakDisplayTargets::label(BreakDisplayTarget target)
{
    switch (target) {
    case BreakDisplayTarget::allScreens:
        return L::pick(QStringLiteral("全部显示器"), QStringLiteral("All displays"));
    case BreakDisplayTarget::specific:
        return L::pick(QStringLiteral("指定显示器"), QStringLiteral("Specific display"));
    case BreakDisplayTarget::activeScreen:
        break;
    }
    // Reached only by activeScreen, which breaks out of the switch.
    return L::pick(QStringLiteral("活动的显示器"), QStringLiteral("Active display"));
}
