#pragma once

#include "shell/MenuPanelGeometry.h"
#include "shell/MenuView.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class AppState;
class Clock;
class MenuPanelRoot;
class Probe;
class QScreen;
class UserDefaults;

// The tray panel: a frameless window of ours that drops from the tray icon. Opened by
// the user it behaves like a pop-up (activating another window closes it); as the break
// surface it is held open ("pinned") and a half-second watchdog brings it back whenever
// it is hidden. The program builds it the first time it is needed (opened from the tray,
// or held open for a break). Its frame is kept at the size of its content, in the band
// beside the tray icon's edge of the screen; until the tray has said where its icon is,
// the panel waits for that before it settles. Without a tray icon to drop from, the same
// content opens as an ordinary window instead, a panel of its own: the user places and
// closes it, and the program never moves, closes or hands it a break.
class MenuPanelWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Form { trayPanel, window };

    MenuPanelWindow(AppState& state, const Clock& clock, UserDefaults& defaults, Probe& probe,
                    MenuView::Services services, Form form = Form::trayPanel, QWidget* parent = nullptr);

    // Where the tray icon sits on screen (an empty rectangle when the tray does not say).
    void setTrayGeometrySource(std::function<QRect()> source);
    // Where the desktop keeps its tray, for a panel opened from an icon whose place nobody
    // named; absent where the click's place is always known.
    void setDesktopTrayCorner(std::optional<DesktopPointer::TrayCorner> corner);

    // The tray panel: the user clicked the tray icon at `clickPosition` (null when unknown).
    void toggleFromTray(QPoint clickPosition);
    void showFromTray(QPoint clickPosition);
    // The window: shown first centred on the screen under the pointer (the primary one where
    // the pointer is unknown), later where the user left it; open already, it only comes
    // forward.
    void showAsWindow();
    bool isShownAsWindow() const { return m_asWindow; }

    // Break surface (the tray panel only): hold the panel open and start the watchdog.
    void pinMenuPanel();
    // Stop holding it and ask it to close; `force` also hides it after a 0.25 s grace. The
    // window stays open.
    void dismissMenuPanel(bool force);
    // The card inside changed; the frame is repaired twice while held open.
    void menuPanelContentDidChange();
    // Reached only once the panel is built (a first break builds it when it pins it); this
    // only reports that it exists.
    void warmUpMenuPanelIfNeeded(int attempt);
    void probeDumpPanelFrame(const QString& context);
    void probeCorruptPanelFrame(const QString& mode);

    bool shouldKeepPinned() const;
    bool isWatchdogRunning() const { return m_watchdog.isActive(); }
    MenuPanelRoot* root() const { return m_root; }
    // The remembered frame ("menuPanelLastFrame"), when one is stored and usable.
    std::optional<QRectF> lastFrame() const;
    // The tray icon's rectangle as last known (the click point when the tray never said);
    // empty while unknown.
    QRectF trayRect() const;
    // Waiting for the tray to tell where its icon is.
    bool isWaitingForTray() const { return m_trayWait.isActive(); }

protected:
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The screen side the panel belongs to: the visible area, the part of it beside the
    // tray where a panel of `panel` size fits, and the tray's edge.
    struct Dock {
        QRectF visible;
        QRectF area;
        MenuPanelGeometry::Edge edge = MenuPanelGeometry::Edge::top;
    };
    Dock dock(QSizeF panel) const;
    std::optional<double> trayCentre(MenuPanelGeometry::Edge edge) const;
    // The screen under the pointer, where the pointer is known.
    QScreen* screenUnderPointer() const;
    // Moves the panel beside the tray icon (or the click point); without either, to the
    // remembered frame or the top-right corner, and waits for the tray.
    void place(QPoint clickPosition);
    // Puts the panel at `frame` and remembers its bottom edge for the resizes that follow.
    void moveTo(const QRectF& frame);
    void setOrigin(QPoint topLeft);
    void waitForTray();
    void trayWaitTick();
    void repairFrame(const QString& reason);
    void enforceBand(const QString& context);
    void rescueIfOffScreen();
    void watchdogTick();
    // Seen on the desktop now in view (for the trace).
    bool isOnCurrentDesktop() const;
    // Shown and not minimised: what the watchdog keeps true while the panel is held open.
    bool isShownOnScreen() const;
    void rememberFrame();
    void bringTitledWindowsForward();
    void trace(const QString& message) const;

    AppState& m_state;
    UserDefaults& m_defaults;
    Probe& m_probe;
    MenuPanelRoot* m_root;
    std::function<QRect()> m_traySource;
    QTimer m_watchdog;
    QTimer m_trayWait;
    int m_trayWaitTicks = 0;
    QElapsedTimer m_sinceAutoHide;
    QRectF m_trayRect;
    std::optional<DesktopPointer::TrayCorner> m_trayCorner;
    // Where the panel's bottom edge was last put (kept above a bottom tray).
    std::optional<int> m_keptBottom;
    // The edge of the remembered frame, used while the tray icon is unknown.
    MenuPanelGeometry::Edge m_edge = MenuPanelGeometry::Edge::top;
    // The content size last reported by the layout; a request without a new size is not one.
    QSize m_reportedSize;
    const bool m_asWindow;
    // The window was placed once; later it opens where the user left it.
    bool m_placedAsWindow = false;
};
