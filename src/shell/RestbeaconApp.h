#pragma once

#include "model/BuildInfo.h"
#include "model/RandomSource.h"
#include "model/WallClock.h"
#include "platform/PlatformServices.h"
#include "settings/SettingsServices.h"

#include <QObject>

#include <memory>

class AppDelegate;
class AppState;
class BreakOverlayManager;
class CelebrationPanel;
class DataTransferController;
class Database;
class HolidayCalendarService;
class LinuxDesktopPointer;
class MenuBarLabel;
class MenuPanelWindow;
class QNetworkAccessManager;
class ShareManager;
class ShellAppearance;
class StoreHealthNotices;
class SystemDialogs;
class TrayAvailability;
class TrayHostMonitor;
class UpdateChecker;
class WindowRouter;

// The running program: the one AppState with everything it talks to, the tray icon,
// the panel, the window router and the application delegate. Lives as long as the
// process.
class RestbeaconApp final : public QObject {
    Q_OBJECT

public:
    explicit RestbeaconApp(const BuildInfo& build, QObject* parent = nullptr);
    ~RestbeaconApp() override;

    // Starts the state's start-up sequence and shows the tray icon once a tray is there.
    void start();
    // Opens the panel: beside the tray icon when there is one, else as an ordinary window.
    void showPanel();

    AppState& state() const { return *m_state; }
    // Where the program's windows register under their identifiers.
    WindowRouter& router() const { return *m_router; }
    // The tray panel, built on first use (opened from the tray, or held open for a break).
    MenuPanelWindow& menuPanel();

private:
    // Opens a window by identifier and brings the program to the user.
    void openWindow(const QString& identifier);
    void buildContextMenu();
    // Made only once a tray host is there (Qt picks its kind of tray icon once, when the
    // first is made), then shown again whenever a tray host returns.
    void showTrayIcon();
    void watchOnboarding();
    void registerGuides();
    void registerSettings();
    void setUpUpdates();
    void registerStatsWindow();

    BuildInfo m_build;
    WallClock m_clock;
    RandomSource m_random;
    PlatformServices m_platform;
    // Before the tray icon and the break windows, which ask it where the user points.
    std::unique_ptr<LinuxDesktopPointer> m_pointer;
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
    MenuBarLabel* m_label = nullptr;
    TrayHostMonitor* m_trayHost;
    std::unique_ptr<TrayAvailability> m_tray;
    // Outlives the settings window, so an import finishes when the window closes.
    std::unique_ptr<DataTransferController> m_dataTransfer;
    SettingsServices m_settingsServices;
};
