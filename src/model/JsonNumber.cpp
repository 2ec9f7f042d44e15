/*
 * Accepts only JSON doubles with no fractional part inside int's bounds, so the final cast never
 * truncates or overflows.
 */
#include "model/JsonNumber.h"

#include <cmath>
#include <limits>

std::optional<int> JsonNumber::wholeInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}
