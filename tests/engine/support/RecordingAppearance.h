/*
 * Test double for the appearance hook that keeps each applied look in order, so a test can check
 * the sequence.
 */
#pragma once

#include "engine/AppearanceApplier.h"

#include <QList>

// Remembers every look applied.
class RecordingAppearance final : public AppearanceApplier {
public:
    void applyAppearance(AppAppearance appearance) override { m_applied.append(appearance); }

    const QList<AppAppearance>& applied() const { return m_applied; }

private:
    QList<AppAppearance> m_applied;
};
