#pragma once

#include "engine/AppStateDependencies.h"
#include "engine/CelebrationPresenter.h"
#include "platform/fake/FakeIdleTimeSource.h"
#include "platform/fake/FakePreBreakNotifier.h"
#include "platform/fake/FakeQuickConfirmHotKey.h"
#include "platform/fake/FakeSessionEvents.h"
#include "platform/fake/FakeSoundPlayer.h"
#include "platform/fake/FakeUserDefaults.h"

// Everything a benchmark's engine asks of the desktop, answered by silent fakes; a badge
// celebration is dismissed as soon as it is asked for.
class SilentPlatform final {
public:
    // The engine's dependencies on these services and the given store, clock and break
    // surfaces. The platform must outlive the state built from them.
    AppStateDependencies dependencies(Clock& clock, RandomSource& random, const BuildInfo& build,
                                      Database& db, BreakOverlay& overlay, Probe& probe);

    FakeSessionEvents sessionEvents;

private:
    class DismissedCelebration final : public CelebrationPresenter {
    public:
        void present(const Badge&, std::function<void()> onDismiss) override { onDismiss(); }
        void close() override {}
    };

    DismissedCelebration m_celebration;
    FakeIdleTimeSource m_idle;
    FakePreBreakNotifier m_notifier;
    FakeQuickConfirmHotKey m_hotKey;
    FakeSoundPlayer m_sound;
    FakeUserDefaults m_userDefaults;
};
