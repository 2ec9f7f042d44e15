#pragma once

#include "core/model/BuildInfo.h"
#include "core/model/RandomSource.h"
#include "core/model/WallClock.h"
#include "platform/PlatformServices.h"

#include <QObject>

#include <memory>

class AppDelegate;
class AppState;
class BreakOverlayManager;
class CelebrationWindow;
class Database;
class MenuBarLabel;
class MenuPanelWindow;
class ShellAppearance;
class StoreHealthNotices;
class WindowRouter;

// The running program: the one AppState with everything it talks to, the tray icon,
// the panel, the window router and the application delegate. Lives as long as the
// process.
class RestbeaconApp final : public QObject {
    Q_OBJECT

public:
    explicit RestbeaconApp(const BuildInfo& build, QObject* parent = nullptr);
    ~RestbeaconApp() override;

    // Starts the state's start-up sequence and shows the tray icon.
    void start();

    AppState& state() const { return *m_state; }
    // Where the program's windows register under their identifiers.
    WindowRouter& router() const { return *m_router; }

private:
    // Opens a window by identifier and brings the program to the user.
    void openWindow(const QString& identifier);
    void buildContextMenu();
    void watchOnboarding();

    BuildInfo m_build;
    WallClock m_clock;
    RandomSource m_random;
    PlatformServices m_platform;
    Database& m_database;
    std::unique_ptr<StoreHealthNotices> m_storeHealth;
    std::unique_ptr<ShellAppearance> m_appearance;
    std::unique_ptr<CelebrationWindow> m_celebration;
    std::unique_ptr<BreakOverlayManager> m_overlay;
    std::unique_ptr<AppState> m_state;
    WindowRouter* m_router;
    // Owned here rather than by the QObject tree: its timers live on m_clock, so it must go
    // before the clock does, while QObject children outlive every member.
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MenuPanelWindow> m_panel;
    MenuBarLabel* m_label;
};
