/*
 * Test double for the celebration window: each present() and each real close() is written to the
 * shared timeline, and each dismissal callback is kept for the test to fire later.
 */
#include "RecordingCelebration.h"

RecordingCelebration::RecordingCelebration(Timeline& timeline) : m_timeline(timeline) {}

void RecordingCelebration::present(const Badge& badge, std::function<void()> onDismiss)
{
    m_timeline.add(
        QStringLiteral("celebration present(%1%2)").arg(badge.days).arg(badge.isTotal ? " total" : ""));
    m_dismissals.append(std::move(onDismiss));
    m_open = true;
}

void RecordingCelebration::close()
{
    // Closing only logs when a window is open, so a second close() adds nothing to the timeline.
    if (!m_open)
        return;
    m_timeline.add(QStringLiteral("celebration close"));
    m_open = false;
}

void RecordingCelebration::dismiss(int index) const
{
    // The index must be below presented(); firing a callback leaves it stored, so it can be fired
    // again.
    m_dismissals.at(index)();
}
