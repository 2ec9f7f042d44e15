#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// Strict reading of stored integers: an optional '+' or '-' followed by at least one
// ASCII digit, nothing else (no spaces), and the value must fit the type.
namespace DecimalText {
std::optional<qint64> toInt64(QStringView text);
std::optional<quint64> toUInt64(QStringView text);
} // namespace DecimalText
