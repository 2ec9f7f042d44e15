#pragma once

#include <QList>
#include <QString>

#include <optional>

// The actions a development build can be driven with from outside.
enum class DevHookAction {
    confirmBreak,
    skipBreak,
    snoozeBreak,
    confirmReturn,
    dump,
    corruptLow,
    corruptHigh,
    reset,
};

namespace DevHookActions {
// Every action, in the order the hooks are installed.
QList<DevHookAction> allCases();
// The action's name as posted: "confirmBreak", ..., "corruptLow", "corruptHigh", "reset".
QString memberName(DevHookAction action);
// Exactly one of the eight names (case-sensitive); anything else gives no value.
std::optional<DevHookAction> fromMemberName(const QString& name);
} // namespace DevHookActions
