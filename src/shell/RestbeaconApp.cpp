#include "shell/RestbeaconApp.h"

#include "breakui/BreakCardView.h"
#include "breakui/BreakOverlayManager.h"
#include "core/engine/AppState.h"
#include "core/model/L.h"
#include "core/model/Probe.h"
#include "platform/linux/LinuxPlatform.h"
#include "shell/AppDelegate.h"
#include "shell/CelebrationWindow.h"
#include "shell/MemoryTrim.h"
#include "shell/MenuBarLabel.h"
#include "shell/MenuPanelWindow.h"
#include "shell/ShellAppearance.h"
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
    m_delegate = new AppDelegate(m_clock, m_database, {}, this);
    connect(m_router, &WindowRouter::windowOpened, m_delegate, &AppDelegate::noteWindowOpened);

    m_label = new MenuBarLabel(*m_state, m_build.isDevelopment(), this);
    connect(m_label, &MenuBarLabel::clicked, this,
            [this](QPoint position) { menuPanel().toggleFromTray(position); });

    // The panel's entry points. Only opening and pinning build it; the rest have nothing
    // to do while it was never built.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelPinRequested, this,
            [this] { menuPanel().pinMenuPanel(); });
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelDismissRequested, this, [this](bool force) {
        if (m_panel)
            m_panel->dismissMenuPanel(force);
    });
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelContentChanged, this, [this] {
        if (m_panel)
            m_panel->menuPanelContentDidChange();
    });
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelWarmUpRequested, this, [this](int attempt) {
        if (m_panel)
            m_panel->warmUpMenuPanelIfNeeded(attempt);
    });
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameDumpRequested, this,
            [this](const QString& context) {
                if (m_panel)
                    m_panel->probeDumpPanelFrame(context);
                else
                    Probe::shared().log([&] { return QStringLiteral("dump[%1]: panel nil").arg(context); });
            });
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameCorruptionRequested, this,
            [this](const QString& mode) {
                if (m_panel)
                    m_panel->probeCorruptPanelFrame(mode);
            });
    // The break windows are gone: give their memory back to the system.
    connect(m_state.get(), &AppState::phaseChanged, this, [this] {
        if (m_state->phase() == AppPhase::working || m_state->phase() == AppPhase::paused)
            MemoryTrim::soon();
    });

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
    m_state->start();
    buildContextMenu();
    m_label->show();
    m_delegate->applicationDidFinishLaunching();
    // What start-up allocated and freed again goes back to the system.
    MemoryTrim::soon();
}

MenuPanelWindow& RestbeaconApp::menuPanel()
{
    // Built the first time it is needed: most runs keep the tray closed for a long time,
    // and an unbuilt panel costs neither start-up time nor memory.
    if (m_panel)
        return *m_panel;
    MenuView::Services services;
    services.router = m_router;
    services.breakCard = [this](QWidget* parent) -> QWidget* {
        return new BreakCardView(*m_state, false, parent);
    };
    services.quit = [] { QCoreApplication::quit(); };
    m_panel = std::make_unique<MenuPanelWindow>(*m_state, m_clock, *m_platform.userDefaults, Probe::shared(),
                                                services);
    m_panel->setTrayGeometrySource([this] { return m_label->trayIcon().geometry(); });
    return *m_panel;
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
