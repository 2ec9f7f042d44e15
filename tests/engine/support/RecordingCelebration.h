#pragma once

#include "Timeline.h"
#include "engine/CelebrationPresenter.h"

#include <QList>

// Celebration windows as a test sees them: "celebration present(<badge>)" and
// "celebration close" on the timeline; the dismissals handed over can be fired later.
class RecordingCelebration final : public CelebrationPresenter {
public:
    explicit RecordingCelebration(Timeline& timeline);

    void present(const Badge& badge, std::function<void()> onDismiss) override;
    void close() override;

    bool isOpen() const { return m_open; }
    // The dismissal handed over by the n-th present(), oldest first.
    void dismiss(int index) const;
    int presented() const { return static_cast<int>(m_dismissals.size()); }

private:
    Timeline& m_timeline;
    QList<std::function<void()>> m_dismissals;
    bool m_open = false;
};
