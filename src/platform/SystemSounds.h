#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop sound each of the fourteen named sounds of the settings stands for.
// The names are identifiers from a fixed list, never file names.
namespace SystemSounds {

// The desktop sound-theme event ids to try for `name`, best first: a sound of that name
// in the theme, then the freedesktop event it maps to. Empty for any other name
// (comparison is exact and case-sensitive).
QStringList eventIds(const QString& name);

// The freedesktop event the name maps to; no value for any other name.
std::optional<QString> freedesktopEvent(const QString& name);

} // namespace SystemSounds
