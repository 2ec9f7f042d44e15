#pragma once

#include "platform/SoundPlayer.h"

#include <QStringList>

// Records the name of every sound asked for, in order.
class FakeSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& name) override { m_played.append(name); }

    const QStringList& played() const { return m_played; }
    void clear() { m_played.clear(); }

private:
    QStringList m_played;
};
