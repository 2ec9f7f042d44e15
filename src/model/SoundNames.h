#pragma once

#include <QStringList>

// The named sounds the settings offer, in picker order; the names are never translated.
namespace SoundNames {
const QStringList& all();
bool isKnown(const QString& name);
} // namespace SoundNames
