#pragma once

#include "Timeline.h"
#include "engine/BreakOverlay.h"

// The break surfaces as a test sees them: every call lands on the timeline as
// "overlay <call>", and the overlay remembers what it would show right now.
class RecordingOverlay final : public BreakOverlay {
public:
    enum class Surface { none, alert, breakCard, summary, preview, menuPanel };

    explicit RecordingOverlay(Timeline& timeline);

    void attach(AppState& state) override;
    void showAlert() override;
    void show(qint64 seconds) override;
    void showOffWorkSummary() override;
    void showPreview(BreakPosition position) override;
    void hide() override;
    void pinMenuPanel() override;
    void dismissMenuPanel(bool force) override;
    void menuPanelContentDidChange() override;
    void warmUpMenuPanelIfNeeded(int attempt) override;
    void probeDumpPanelFrame(const QString& context) override;
    void probeCorruptPanelFrame(const QString& mode) override;

    Surface surface() const { return m_surface; }
    AppState* attached() const { return m_state; }

private:
    Timeline& m_timeline;
    AppState* m_state = nullptr;
    Surface m_surface = Surface::none;
};
