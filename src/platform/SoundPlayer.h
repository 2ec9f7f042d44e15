#pragma once

#include <QString>

// Plays one of the named system sounds ("Glass", "Tink", ... see SystemSounds) once.
// A name outside that list plays nothing and reports nothing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    virtual void play(const QString& name) = 0;
};
