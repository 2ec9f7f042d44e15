#pragma once

#include "model/BreakPosition.h"

#include <QString>

class AppState;

// What the break cycle asks of the windows that show it: the alert, the break surface,
// the return prompt (the break surface keeps showing after the countdown ends, its card
// turns into the prompt), the off-work summary and the settings preview, at the
// configured position, plus keeping the tray panel open when that panel is the surface.
// The engine never builds a window; the real implementation lives with the windows,
// tests use a recording one. The break countdown itself is the engine's (BreakCountdown):
// these operations only show and hide.
class BreakOverlay {
public:
    virtual ~BreakOverlay() = default;

    // Called once at start-up with the state the cards read and whose actions their
    // buttons call. The overlay must not outlive it.
    virtual void attach(AppState& state) { (void)state; }

    // Shows the alert surface at the configured position (no countdown).
    virtual void showAlert() = 0;
    // Shows the break surface for a break of `seconds` at a position other than the
    // tray panel.
    virtual void show(qint64 seconds) = 0;
    // Shows the off-work summary surface at the configured position.
    virtual void showOffWorkSummary() = 0;
    // Shows the sample surface of the settings preview at `position`.
    virtual void showPreview(BreakPosition position) = 0;
    // Closes every break surface and lets the tray panel go. Harmless when nothing shows.
    virtual void hide() = 0;

    // Tray panel as the break surface: hold it open, let it go (`force` closes it even
    // when the desktop does not), tell it that its card changed size, make sure it exists
    // before the first break shown in it.
    virtual void pinMenuPanel() = 0;
    virtual void dismissMenuPanel(bool force) = 0;
    virtual void menuPanelContentDidChange() = 0;
    virtual void warmUpMenuPanelIfNeeded(int attempt) = 0;

    // Developer probes of the tray panel's frame.
    virtual void probeDumpPanelFrame(const QString& context) = 0;
    virtual void probeCorruptPanelFrame(const QString& mode) = 0;
};
