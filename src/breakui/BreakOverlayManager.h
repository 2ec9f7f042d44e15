#pragma once

#include "engine/BreakOverlay.h"
#include "model/BreakPosition.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class AppState;
class DesktopPointer;
class Probe;
class QScreen;
class SessionEvents;

// Puts the break reminder on the screens: a full-screen curtain or a floating card on
// each chosen screen, built from the state's settings, or a hand-over to the tray panel
// for the "menu_window" position. The windows of the current surface are rebuilt after a
// wake and whenever screens come, go or change their available area; the break
// countdown (the engine's) is never touched.
class BreakOverlayManager final : public QObject, public BreakOverlay {
    Q_OBJECT

public:
    // `sessionEvents` (may be null) reports wake-ups.
    explicit BreakOverlayManager(Probe& probe, SessionEvents* sessionEvents = nullptr,
                                 QObject* parent = nullptr);
    ~BreakOverlayManager() override;

    // Where the user points, for the active screen; without one, the cursor.
    void setPointer(const DesktopPointer* pointer) { m_pointer = pointer; }

    void attach(AppState& state) override;
    void showAlert() override;
    void show(qint64 seconds) override;
    void showOffWorkSummary() override;
    void showPreview(BreakPosition position) override;
    void hide() override;

    // The tray panel is built elsewhere; these record the hand-over and announce it.
    void pinMenuPanel() override;
    void dismissMenuPanel(bool force) override;
    void menuPanelContentDidChange() override;
    void warmUpMenuPanelIfNeeded(int attempt) override;
    void probeDumpPanelFrame(const QString& context) override;
    void probeCorruptPanelFrame(const QString& mode) override;

    // The surface now shown; none while hidden.
    std::optional<BreakPosition> currentPosition() const { return m_currentPosition; }
    // The break windows on screen, one per chosen screen in screen order.
    QList<QWidget*> windows() const;
    // Builds the windows of the current surface again on the screens chosen anew.
    void repositionWindows();

    // The screens that a surface goes on now, in screen order.
    QList<QScreen*> targetScreens();
    std::optional<QPoint> activePoint() const;

Q_SIGNALS:
    // The tray panel is the break surface: hold it open.
    void menuPanelPinRequested();
    // Let the tray panel go; `force` closes it at once.
    void menuPanelDismissRequested(bool force);
    // The card in the tray panel changed size.
    void menuPanelContentChanged();
    // Make sure the tray panel exists before the first break shown in it.
    void menuPanelWarmUpRequested(int attempt);
    void menuPanelFrameDumpRequested(const QString& context);
    void menuPanelFrameCorruptionRequested(const QString& mode);
    // New break windows are on screen (after a show or a rebuild).
    void windowsShown();

private:
    void trace(const QString& message);
    void clearWindows();
    void route(BreakPosition position);
    void build(BreakPosition position);
    void createFullscreen();
    void createFloating(BreakPosition position);
    void watchScreen(QScreen* screen);
    void scheduleReposition();

    Probe& m_probe;
    const DesktopPointer* m_pointer = nullptr;
    QPointer<AppState> m_state;
    QList<QPointer<QWidget>> m_windows;
    std::optional<BreakPosition> m_currentPosition;
    bool m_repositionPending = false;
};
