#include "shell/RestbeaconApp.h"

#include "breakui/BreakCardView.h"
#include "breakui/BreakOverlayManager.h"
#include "core/engine/AppState.h"
#include "core/model/L.h"
#include "core/model/Probe.h"
#include "platform/linux/LinuxPlatform.h"
#include "shell/AppDelegate.h"
#include "shell/CelebrationWindow.h"
#include "shell/MenuBarLabel.h"
#include "shell/MenuPanelWindow.h"
#include "shell/ShellAppearance.h"
#include "shell/StoreHealthNotices.h"
#include "shell/WindowRouter.h"
#include "store/Database.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

RestbeaconApp::RestbeaconApp(const BuildInfo& build, QObject* parent)
    : QObject(parent), m_build(build), m_platform(LinuxPlatform::create(build)),
      m_database(Database::shared()), m_appearance(std::make_unique<ShellAppearance>()),
      m_celebration(std::make_unique<CelebrationWindow>()),
      m_overlay(std::make_unique<BreakOverlayManager>(Probe::shared(), m_platform.sessionEvents.get())),
      m_router(new WindowRouter(this))
{
    m_storeHealth = std::make_unique<StoreHealthNotices>(m_database, *m_platform.desktopNotifier);
    m_state = std::make_unique<AppState>(AppStateDependencies{
        .clock = m_clock,
        .random = m_random,
        .build = m_build,
        .db = m_database,
        .overlay = *m_overlay,
        .celebration = *m_celebration,
        .idleTime = *m_platform.idleTime,
        .sessionEvents = *m_platform.sessionEvents,
        .preBreakNotifier = *m_platform.preBreakNotifier,
        .quickConfirmHotKey = *m_platform.quickConfirmHotKey,
        .sound = *m_platform.soundPlayer,
        .userDefaults = *m_platform.userDefaults,
        .devHooks = m_platform.devHookBus.get(),
        .holidaySync = nullptr,
        .appearance = m_appearance.get(),
        .probe = &Probe::shared(),
    });

    // No update checker exists yet: the scheduled silent checks find nothing to call.
    m_delegate = std::make_unique<AppDelegate>(m_clock, m_database, std::function<void()>());
    connect(m_router, &WindowRouter::windowOpened, m_delegate.get(), &AppDelegate::noteWindowOpened);

    MenuView::Services services;
    services.router = m_router;
    services.breakCard = [this](QWidget* parent) -> QWidget* {
        return new BreakCardView(*m_state, false, parent);
    };
    services.quit = [] { QCoreApplication::quit(); };
    m_panel = std::make_unique<MenuPanelWindow>(*m_state, m_clock, *m_platform.userDefaults, Probe::shared(),
                                                services);

    m_label = new MenuBarLabel(*m_state, m_build.isDevelopment(), this);
    m_panel->setTrayGeometrySource([this] { return m_label->trayIcon().geometry(); });
    connect(m_label, &MenuBarLabel::clicked, m_panel.get(), &MenuPanelWindow::toggleFromTray);

    MenuPanelWindow* panel = m_panel.get();
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelPinRequested, panel,
            &MenuPanelWindow::pinMenuPanel);
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelDismissRequested, panel,
            &MenuPanelWindow::dismissMenuPanel);
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelContentChanged, panel,
            &MenuPanelWindow::menuPanelContentDidChange);
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelWarmUpRequested, panel,
            &MenuPanelWindow::warmUpMenuPanelIfNeeded);
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameDumpRequested, panel,
            &MenuPanelWindow::probeDumpPanelFrame);
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameCorruptionRequested, panel,
            &MenuPanelWindow::probeCorruptPanelFrame);

    watchOnboarding();
    // Texts are picked when the menu is built, so it is built each time it opens.
    connect(&m_label->contextMenu(), &QMenu::aboutToShow, this, &RestbeaconApp::buildContextMenu);
}

RestbeaconApp::~RestbeaconApp()
{
    // The panel and the tray read the state: they go first.
    m_panel.reset();
    delete m_label;
    m_state.reset();
}

void RestbeaconApp::start()
{
    m_storeHealth->reportStartup();
    m_state->start();
    buildContextMenu();
    m_label->show();
    m_delegate->applicationDidFinishLaunching();
}

void RestbeaconApp::openWindow(const QString& identifier)
{
    m_router->open(identifier);
}

void RestbeaconApp::buildContextMenu()
{
    QMenu& menu = m_label->contextMenu();
    menu.clear();
    struct Command {
        const char* identifier;
        QString title;
    };
    const Command commands[] = {
        {"preferences", L::pick(QStringLiteral("设置"), QStringLiteral("Settings"))},
        {"stats", L::pick(QStringLiteral("成就"), QStringLiteral("Stats"))},
        {"helpguide", L::pick(QStringLiteral("Restbeacon 帮助"), QStringLiteral("Restbeacon Help"))},
    };
    for (const Command& command : commands) {
        const QString identifier = QString::fromLatin1(command.identifier);
        if (!m_router->has(identifier))
            continue;
        connect(menu.addAction(command.title), &QAction::triggered, this,
                [this, identifier] { openWindow(identifier); });
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    connect(menu.addAction(L::pick(QStringLiteral("退出 Restbeacon"), QStringLiteral("Quit Restbeacon"))),
            &QAction::triggered, this, [] { QCoreApplication::quit(); });
}

void RestbeaconApp::watchOnboarding()
{
    // Changes only, not the value at start-up: the guide opens when the flag turns true.
    connect(m_state.get(), &AppState::showOnboardingChanged, this, [this] {
        if (m_state->showOnboarding())
            openWindow(QStringLiteral("onboarding"));
    });
}
