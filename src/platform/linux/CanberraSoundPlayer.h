#pragma once

#include "platform/SoundPlayer.h"

struct ca_context;

// Plays the named sounds through libcanberra and the desktop's sound theme (which also
// gives the desktop's volume and output). The name is only looked up in the sound table;
// nothing outside it is ever played, and no name becomes a path.
class CanberraSoundPlayer final : public SoundPlayer {
public:
    CanberraSoundPlayer();
    ~CanberraSoundPlayer() override;

    CanberraSoundPlayer(const CanberraSoundPlayer&) = delete;
    CanberraSoundPlayer& operator=(const CanberraSoundPlayer&) = delete;

    void play(const QString& name) override;

private:
    bool ensureContext();

    ca_context* m_context = nullptr;
    bool m_failed = false; // no sound system: stay silent instead of retrying each time
};
