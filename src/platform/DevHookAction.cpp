/*
 * Ties each developer hook action to the name it is posted under. One table of eight action and
 * name pairs serves all three lookups, each a linear scan, and the table's order is the order
 * allCases() returns.
 */
#include "platform/DevHookAction.h"

#include <array>
#include <utility>

namespace {
const std::array<std::pair<DevHookAction, const char*>, 8> kNames{{
    {DevHookAction::confirmBreak, "confirmBreak"},
    {DevHookAction::skipBreak, "skipBreak"},
    {DevHookAction::snoozeBreak, "snoozeBreak"},
    {DevHookAction::confirmReturn, "confirmReturn"},
    {DevHookAction::dump, "dump"},
    {DevHookAction::corruptLow, "corruptLow"},
    {DevHookAction::corruptHigh, "corruptHigh"},
    {DevHookAction::reset, "reset"},
}};
} // namespace

namespace DevHookActions {

QList<DevHookAction> allCases()
{
    QList<DevHookAction> cases;
    for (const auto& [action, name] : kNames)
        cases.append(action);
    return cases;
}

QString memberName(DevHookAction action)
{
    for (const auto& [candidate, name] : kNames) {
        if (candidate == action)
            return QString::fromLatin1(name);
    }
    // An action that is not in the table, such as a value cast from an out-of-range integer, gives
    // an empty string.
    return {};
}

std::optional<DevHookAction> fromMemberName(const QString& name)
{
    for (const auto& [action, candidate] : kNames) {
        // The match is exact and case-sensitive, so "ConfirmBreak" or " reset" gives no value.
        if (name == QLatin1String(candidate))
            return action;
    }
    return std::nullopt;
}

} // namespace DevHookActions
