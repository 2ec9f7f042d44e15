/*
 * Test double for the break overlay: each call adds an "overlay <call>" line to the shared
 * timeline, and the show and hide calls also set which surface would be on screen. attach() only
 * keeps the state pointer and logs nothing. The menu-panel upkeep and probe calls log only and
 * leave the surface as it is. For example, show(300) logs "overlay show(300)" and sets the surface
 * to breakCard.
 */
#include "RecordingOverlay.h"

RecordingOverlay::RecordingOverlay(Timeline& timeline) : m_timeline(timeline) {}

void RecordingOverlay::attach(AppState& state)
{
    m_state = &state;
}

void RecordingOverlay::showAlert()
{
    m_timeline.add(QStringLiteral("overlay showAlert"));
    m_surface = Surface::alert;
}

void RecordingOverlay::show(qint64 seconds)
{
    m_timeline.add(QStringLiteral("overlay show(%1)").arg(seconds));
    m_surface = Surface::breakCard;
}

void RecordingOverlay::showOffWorkSummary()
{
    m_timeline.add(QStringLiteral("overlay showOffWorkSummary"));
    m_surface = Surface::summary;
}

void RecordingOverlay::showPreview(BreakPosition position)
{
    // The position is logged as its raw value, so the expected text depends on
    // BreakPositions::rawValue.
    m_timeline.add(QStringLiteral("overlay showPreview(%1)").arg(BreakPositions::rawValue(position)));
    m_surface = Surface::preview;
}

void RecordingOverlay::hide()
{
    m_timeline.add(QStringLiteral("overlay hide"));
    m_surface = Surface::none;
}

void RecordingOverlay::pinMenuPanel()
{
    m_timeline.add(QStringLiteral("overlay pinMenuPanel"));
    m_surface = Surface::menuPanel;
}

void RecordingOverlay::dismissMenuPanel(bool force)
{
    // The call is logged even when no menu panel is up, and force is recorded but never changes
    // the outcome.
    m_timeline.add(QStringLiteral("overlay dismissMenuPanel(%1)").arg(force ? "true" : "false"));
    // Only a pinned menu panel is cleared; an alert or break card stays as it is.
    if (m_surface == Surface::menuPanel)
        m_surface = Surface::none;
}

void RecordingOverlay::menuPanelContentDidChange()
{
    m_timeline.add(QStringLiteral("overlay menuPanelContentDidChange"));
}

void RecordingOverlay::warmUpMenuPanelIfNeeded(int attempt)
{
    m_timeline.add(QStringLiteral("overlay warmUpMenuPanelIfNeeded(%1)").arg(attempt));
}

void RecordingOverlay::probeDumpPanelFrame(const QString& context)
{
    m_timeline.add(QStringLiteral("overlay probeDumpPanelFrame(%1)").arg(context));
}

void RecordingOverlay::probeCorruptPanelFrame(const QString& mode)
{
    m_timeline.add(QStringLiteral("overlay probeCorruptPanelFrame(%1)").arg(mode));
}
