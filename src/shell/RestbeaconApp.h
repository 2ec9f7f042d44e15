#pragma once

#include "model/BuildInfo.h"
#include "model/RandomSource.h"
#include "model/WallClock.h"
#include "platform/PlatformServices.h"
#include "settings/SettingsServices.h"
#include "shell/MenuPanelWindow.h"

#include <QObject>

#include <memory>

class AppDelegate;
class AppState;
class BreakOverlayManager;
class CelebrationPanel;
class DataTransferController;
class Database;
class HolidayCalendarService;
class MenuBarLabel;
class QNetworkAccessManager;
class ShareManager;
class ShellAppearance;
class StoreHealthNotices;
class SystemDialogs;
class TrayAvailability;
class UpdateChecker;
class WindowRouter;

// The running program: the one AppState with everything it talks to, the tray icon,
// the panel, the window router and the application delegate. Lives as long as the
// process.
class RestbeaconApp final : public QObject {
    Q_OBJECT

public:
    // With the real services of this desktop.
    explicit RestbeaconApp(const BuildInfo& build, QObject* parent = nullptr);
    // With the services given (fakes, in tests).
    RestbeaconApp(const BuildInfo& build, PlatformServices platform, QObject* parent = nullptr);
    // With the services and the clock given (virtual time, in tests); the clock must
    // outlive the program.
    RestbeaconApp(const BuildInfo& build, PlatformServices platform, Clock& clock, QObject* parent = nullptr);
    ~RestbeaconApp() override;

    // Starts the state's start-up sequence, shows the tray icon once a tray is there and
    // answers later starts of the program.
    void start();
    // Opens the panel: beside the tray icon when there is one, else as an ordinary window.
    void showPanel();

    AppState& state() const { return *m_state; }
    // Where the program's windows register under their identifiers.
    WindowRouter& router() const { return *m_router; }
    // The tray panel, built on first use (opened from the tray, or held open for a break).
    MenuPanelWindow& menuPanel();
    // The panel as an ordinary window, for a desktop without a tray; built on first use.
    MenuPanelWindow& panelWindow();

private:
    RestbeaconApp(const BuildInfo& build, PlatformServices platform, std::unique_ptr<WallClock> wallClock,
                  Clock* clock, QObject* parent);

    // Opens a window by identifier and brings the program to the user.
    void openWindow(const QString& identifier);
    std::unique_ptr<MenuPanelWindow> makePanel(MenuPanelWindow::Form form);
    void buildContextMenu();
    // Made only once a tray host is there (Qt picks its kind of tray icon once, when the
    // first is made), then shown again whenever a tray host returns.
    void showTrayIcon();
    void watchOnboarding();
    void registerGuides();
    void registerSettings();
    void setUpUpdates();
    void registerStatsWindow();
    // Once per run: the desktop does not tell idle time, so a break counts down while the
    // user works.
    void noticeIdleTimeMissing();

    BuildInfo m_build;
    // The clock of everything below, the store included; owned here unless given.
    std::unique_ptr<WallClock> m_wallClock;
    Clock& m_clock;
    RandomSource m_random;
    PlatformServices m_platform;
    std::unique_ptr<Database> m_store;
    Database& m_database;
    std::unique_ptr<StoreHealthNotices> m_storeHealth;
    std::unique_ptr<ShellAppearance> m_appearance;
    std::unique_ptr<CelebrationPanel> m_celebration;
    std::unique_ptr<BreakOverlayManager> m_overlay;
    // The program's one network access point, and the holiday download on it.
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HolidayCalendarService> m_holidays;
    std::unique_ptr<AppState> m_state;
    WindowRouter* m_router;
    std::unique_ptr<SystemDialogs> m_dialogs;
    std::unique_ptr<UpdateChecker> m_updates;
    ShareManager* m_share;
    // Owned here rather than by the QObject tree: its timers live on m_clock, so it must go
    // before the clock does, while QObject children outlive every member.
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<MenuPanelWindow> m_panel;
    std::unique_ptr<MenuPanelWindow> m_panelWindow;
    MenuBarLabel* m_label = nullptr;
    std::unique_ptr<TrayAvailability> m_tray;
    // Outlives the settings window, so an import finishes when the window closes.
    std::unique_ptr<DataTransferController> m_dataTransfer;
    SettingsServices m_settingsServices;
    bool m_idleTimeMissing = false;
};
