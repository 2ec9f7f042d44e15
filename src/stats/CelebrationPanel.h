#pragma once

#include "engine/CelebrationPresenter.h"
#include "stats/BadgeCelebrationView.h"

#include <QPointer>

class Clock;
class RandomSource;

// Hosts the badge celebration in a small frameless window above everything, centred on
// the screen the user is on, never taking the focus. Without a compositor the window is
// cut to the card, since its transparent corners would otherwise show black.
class CelebrationPanel final : public CelebrationPresenter {
public:
    CelebrationPanel(Clock& clock, RandomSource& random);
    ~CelebrationPanel() override;

    void present(const Badge& badge, std::function<void()> onDismiss) override;
    void close() override;

    // The open celebration, if any.
    BadgeCelebrationView* view() const { return m_view; }

private:
    Clock& m_clock;
    RandomSource& m_random;
    QPointer<BadgeCelebrationView> m_view;
};
