/*
 * Builds and wires the whole running program, then starts it. The private constructor creates the
 * store, the platform-facing helpers and the one AppState, connects their signals and registers
 * every window factory with the WindowRouter under an identifier that the menus, the settings and
 * the update checker later open by name. start() must follow construction; it reports the store's
 * health, starts the state and the tray watch, and claims the session-bus name. The tray panel and
 * the stand-alone panel window are separate lazily built MenuPanelWindow instances made by one
 * factory. The destructor tears down everything that reads the state before the state itself.
 */
#include "shell/RestbeaconApp.h"

#include "breakui/BreakCardView.h"
#include "breakui/BreakOverlayManager.h"
#include "calendar/sheet/HolidayCalendarView.h"
#include "calendar/sync/HolidayCalendarService.h"
#include "engine/AppState.h"
#include "guide/HelpView.h"
#include "guide/OnboardingView.h"
#include "model/L.h"
#include "model/Probe.h"
#include "platform/linux/LinuxPlatform.h"
#include "settings/DataTransferController.h"
#include "settings/SettingsView.h"
#include "shell/AppDelegate.h"
#include "shell/MemoryTrim.h"
#include "shell/MenuBarLabel.h"
#include "shell/MenuPanelWindow.h"
#include "shell/ShellAppearance.h"
#include "shell/StoreHealthNotices.h"
#include "shell/TrayAvailability.h"
#include "shell/WindowRouter.h"
#include "stats/CelebrationPanel.h"
#include "stats/ShareManager.h"
#include "stats/StatsWindowView.h"
#include "store/Database.h"
#include "update/UpdateWindow.h"
#include "update/core/UpdateChecker.h"
#include "widgets/DonateLink.h"
#include "widgets/Motion.h"
#include "widgets/SystemDialogs.h"
#include "widgets/ToolkitTranslations.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>

// Delegates with the desktop's real platform services, built from the same build info.
RestbeaconApp::RestbeaconApp(const BuildInfo& build, QObject* parent)
    : RestbeaconApp(build, LinuxPlatform::create(build), parent)
{
}

// Hands over an owned wall clock and no outside clock, so the private constructor binds m_clock to
// the owned one.
RestbeaconApp::RestbeaconApp(const BuildInfo& build, PlatformServices platform, QObject* parent)
    : RestbeaconApp(build, std::move(platform), std::make_unique<WallClock>(), nullptr, parent)
{
}

// Passes no owned clock, so m_clock refers to the caller's clock and that clock must outlive this
// object.
RestbeaconApp::RestbeaconApp(const BuildInfo& build, PlatformServices platform, Clock& clock, QObject* parent)
    : RestbeaconApp(build, std::move(platform), nullptr, &clock, parent)
{
}

// Member initialisers run in declaration order, which is what makes these references valid:
// m_wallClock precedes m_clock, m_store precedes m_database, and m_network precedes m_holidays,
// which is handed *m_network.
RestbeaconApp::RestbeaconApp(const BuildInfo& build, PlatformServices platform,
                             std::unique_ptr<WallClock> wallClock, Clock* clock, QObject* parent)
    : QObject(parent), m_build(build), m_wallClock(std::move(wallClock)),
      m_clock(clock ? *clock : *m_wallClock), m_platform(std::move(platform)),
      m_store(std::make_unique<Database>(Database::defaultDataDirectory(build), m_clock, &Probe::shared())),
      m_database(*m_store), m_appearance(std::make_unique<ShellAppearance>(m_platform.desktopLook.get())),
      m_celebration(std::make_unique<CelebrationPanel>(m_clock, m_random)),
      m_overlay(std::make_unique<BreakOverlayManager>(Probe::shared(), m_platform.sessionEvents.get())),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_holidays(std::make_unique<HolidayCalendarService>(*m_network, m_clock)),
      m_router(new WindowRouter(this)), m_dialogs(std::make_unique<SystemDialogs>()),
      m_settingsServices(m_clock)
{
    // Done before any window is built, so every window made later picks up the icon.
    AppDelegate::applyApplicationIcon();
    // The platform's pointer is handed to the overlay here, not through its constructor.
    m_overlay->setPointer(m_platform.desktopPointer.get());
    // Made in the body because it needs m_database and the notifier; its constructor installs the
    // store's state handlers, so it must exist before anything can change the store's state.
    m_storeHealth = std::make_unique<StoreHealthNotices>(m_database, *m_platform.desktopNotifier);
    // Built only after every service it references exists; the state holds references into the
    // members above, so it must be destroyed before them.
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
        .holidaySync = m_holidays.get(),
        .appearance = m_appearance.get(),
        .probe = &Probe::shared(),
    });

    // Every open window follows a language change, the toolkit's own texts included.
    connect(m_state.get(), &AppState::languageChanged, this, [] { ToolkitTranslations::apply(); });
    // What the store's release says waits until the settings it kept from being read are in force.
    connect(m_state.get(), &AppState::storeReadAgain, this, [this] { m_storeHealth->settingsRead(); });
    // A desktop that turns animations off gets every change at once.
    connect(m_platform.desktopLook.get(), &DesktopLook::animationsEnabledChanged, this,
            &Motion::setDesktopAnimationsEnabled);

    // Must run before the delegate, the panels and registerSettings, all of which reach m_updates;
    // registerSettings copies its pointer into the settings services.
    setUpUpdates();
    // The delegate's update trigger calls check(true), unlike the menu and panel entries, which
    // call check(false).
    m_delegate = std::make_unique<AppDelegate>(m_clock, m_database, [this] { m_updates->check(true); });
    // Every window the router opens is reported to the delegate.
    connect(m_router, &WindowRouter::windowOpened, m_delegate.get(), &AppDelegate::noteWindowOpened);
    // A second connection to the same signal; Qt calls slots in connection order, so the
    // store-health notices get storeReadAgain before the delegate does.
    connect(m_state.get(), &AppState::storeReadAgain, m_delegate.get(), &AppDelegate::storeReadAgain);

    // A QObject child of this app, yet deleted explicitly in the destructor so that it goes while
    // the state is still alive.
    m_share = new ShareManager(*m_state, m_database, m_clock, *m_dialogs, this);
    // Only a factory is registered; the statistics window is built when it is opened.
    registerStatsWindow();

    // The tray watch is created here but only starts in start().
    m_tray = std::make_unique<TrayAvailability>(m_clock, *m_platform.desktopNotifier, *m_platform.trayHost);
    // Only the tray's arrival is handled: the icon is made or shown again, and nothing here hides
    // it when the tray goes away.
    connect(m_tray.get(), &TrayAvailability::availabilityChanged, this, [this](bool available) {
        if (available)
            showTrayIcon();
    });

    // The panel's entry points. Only opening and pinning build it; the rest have nothing
    // to do while it was never built.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelPinRequested, this,
            [this] { menuPanel().pinMenuPanel(); });
    // This signal and the ones below it act only on the tray panel in m_panel, never on
    // m_panelWindow.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelDismissRequested, this, [this](bool force) {
        if (m_panel)
            m_panel->dismissMenuPanel(force);
    });
    // Content changes are dropped while no panel exists; a panel built later reads the state
    // afresh.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelContentChanged, this, [this] {
        if (m_panel)
            m_panel->menuPanelContentDidChange();
    });
    // The attempt number goes to the panel unchanged.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelWarmUpRequested, this, [this](int attempt) {
        if (m_panel)
            m_panel->warmUpMenuPanelIfNeeded(attempt);
    });
    // Without a panel the dump still leaves a line in the probe log, so a request is never
    // silently lost.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameDumpRequested, this,
            [this](const QString& context) {
                if (m_panel)
                    m_panel->probeDumpPanelFrame(context);
                else
                    Probe::shared().log([&] { return QStringLiteral("dump[%1]: panel nil").arg(context); });
            });
    // Unlike a dump request, a corruption request is dropped silently while there is no panel.
    connect(m_overlay.get(), &BreakOverlayManager::menuPanelFrameCorruptionRequested, this,
            [this](const QString& mode) {
                if (m_panel)
                    m_panel->probeCorruptPanelFrame(mode);
            });
    // The break windows are gone: give their memory back to the system.
    connect(m_state.get(), &AppState::phaseChanged, this, [this] {
        // Only the phases after a break trigger the trim; any other phase change leaves memory as
        // it is.
        if (m_state->phase() == AppPhase::working || m_state->phase() == AppPhase::paused)
            MemoryTrim::soon();
    });

    // Watching must begin before start(), so that a flag turning true during the state's start-up
    // still opens the guide.
    watchOnboarding();
    registerGuides();
    // Must follow setUpUpdates(), because the settings services copy m_updates.
    registerSettings();
}

// Members are otherwise destroyed in reverse declaration order, and QObject children only inside
// ~QObject, after every member; the explicit steps below move the readers of the state ahead of
// it.
RestbeaconApp::~RestbeaconApp()
{
    // The panels, the tray and the card preview read the state: they go first.
    m_panel.reset();
    // The stand-alone panel reads the state in the same way the tray panel does.
    m_panelWindow.reset();
    // The label is a QObject child of this app and would otherwise outlive m_state; delete on a
    // null pointer does nothing when no tray ever appeared.
    delete m_label;
    // The transfer controller holds the state and the store, so it goes before the state.
    m_dataTransfer.reset();
    // Deleted here rather than by the QObject tree for the same reason as the label.
    delete m_share;
    // Everything still alive after this line (tray watch, delegate, updates, dialogs, store) is
    // destroyed afterwards in reverse declaration order, and the router last, during ~QObject.
    m_state.reset();
}

// Call once, after construction has finished.
void RestbeaconApp::start()
{
    // A damaged store is announced before the state starts and reads it.
    m_storeHealth->reportStartup();
    m_state->start();
    // Applied after the state has started, so the toolkit's texts follow the language the state
    // has settled on.
    ToolkitTranslations::apply();
    m_tray->start();
    // The answer may arrive after this object is gone; the guarded pointer then reads null and the
    // callback does nothing.
    QPointer<RestbeaconApp> self(this);
    m_platform.idleTime->checkAvailable([self](bool available) {
        if (self && !available)
            self->noticeIdleTimeMissing();
    });
    // Connected before publishing, so a request from a second launch that arrives right after the
    // name is claimed reaches showPanel.
    connect(m_platform.runningInstance.get(), &RunningInstance::showPanelRequested, this,
            &RestbeaconApp::showPanel);
    // Failing to claim the name is not fatal: the program keeps running and only a warning is
    // written.
    if (!m_platform.runningInstance->publish())
        qWarning().noquote() << QStringLiteral(
            "Restbeacon: no name on the session bus; starting it again will not show this copy's panel.");
    m_delegate->applicationDidFinishLaunching();
    // What start-up allocated and freed again goes back to the system.
    MemoryTrim::soon();
}

// Builds the tray form on first call and returns the same instance every time after.
MenuPanelWindow& RestbeaconApp::menuPanel()
{
    // Built the first time it is needed: most runs keep the tray closed for a long time,
    // and an unbuilt panel costs neither start-up time nor memory.
    if (!m_panel)
        m_panel = makePanel(MenuPanelWindow::Form::trayPanel);
    return *m_panel;
}

// A separate instance in window form; both panels can exist at once, each with its own state.
MenuPanelWindow& RestbeaconApp::panelWindow()
{
    if (!m_panelWindow)
        m_panelWindow = makePanel(MenuPanelWindow::Form::window);
    return *m_panelWindow;
}

// Both panel forms get the same services; only `form` differs between them.
std::unique_ptr<MenuPanelWindow> RestbeaconApp::makePanel(MenuPanelWindow::Form form)
{
    MenuView::Services services;
    services.router = m_router;
    // The callbacks capture this and so are valid only while this app lives.
    services.stats.share = [this] { m_share->showPreview(); };
    services.breakCard = [this](QWidget* parent) -> QWidget* {
        return new BreakCardView(*m_state, false, parent);
    };
    // Quitting goes through the event loop, so the destructor still runs.
    services.quit = [] { QCoreApplication::quit(); };
    // The panel reads the update state when it is built; it does not follow it.
    services.stats.availableUpdate = [this]() -> std::optional<QString> {
        if (m_updates->hasUpdate())
            return m_updates->latestVersion();
        return std::nullopt;
    };
    // Asked again at click time: with an update already found its window opens, otherwise a check
    // starts.
    services.stats.openUpdate = [this] {
        if (m_updates->hasUpdate())
            m_updates->showUpdateWindow();
        else
            m_updates->check(false);
    };
    auto panel = std::make_unique<MenuPanelWindow>(*m_state, m_clock, *m_platform.userDefaults,
                                                   Probe::shared(), services, form);
    // Asked again each time it is used; an empty rectangle while no tray icon exists.
    panel->setTrayGeometrySource([this] { return m_label ? m_label->trayIcon().geometry() : QRect(); });
    // When the pointer reports no position, the panel is placed by the corner where the desktop
    // keeps its tray.
    if (!m_platform.desktopPointer->position())
        panel->setDesktopTrayCorner(m_platform.desktopPointer->trayCorner());
    // Ownership passes to the caller, which keeps it in m_panel or m_panelWindow.
    return panel;
}

// A tray icon that was once made but whose tray is gone again is not enough: the panel then opens
// as a window.
void RestbeaconApp::showPanel()
{
    if (m_label && m_tray->isAvailable())
        menuPanel().showFromTray(QPoint());
    else
        panelWindow().showAsWindow();
}

// Makes the label once; on each later call it is only shown again.
void RestbeaconApp::showTrayIcon()
{
    // The label is a child of this app and is deleted explicitly in the destructor.
    if (!m_label) {
        m_label = new MenuBarLabel(*m_state, *m_platform.desktopPointer, m_build.isDevelopment(), this);
        // A click toggles the tray panel at the click position, building the panel on the first
        // click.
        connect(m_label, &MenuBarLabel::clicked, this,
                [this](QPoint position) { menuPanel().toggleFromTray(position); });
        // Texts are picked when the menu is built, so it is built each time it opens.
        connect(&m_label->contextMenu(), &QMenu::aboutToShow, this, &RestbeaconApp::buildContextMenu);
        // Built once right away, so the menu is not empty before it first opens.
        buildContextMenu();
    }
    m_label->show();
}

void RestbeaconApp::openWindow(const QString& identifier)
{
    m_router->open(identifier);
}

// Runs on every aboutToShow, so the titles follow the current language at that moment.
void RestbeaconApp::buildContextMenu()
{
    QMenu& menu = m_label->contextMenu();
    // Called before anything is added, so that this build begins from beginMenu's state.
    m_label->beginMenu();
    struct Command {
        const char* identifier;
        QString title;
    };
    const Command commands[] = {
        {"preferences", L::pick(QStringLiteral("设置"), QStringLiteral("Settings"))},
        {"stats", L::pick(QStringLiteral("成就"), QStringLiteral("Stats"))},
        {"helpguide", L::pick(QStringLiteral("Restbeacon 帮助"), QStringLiteral("Restbeacon Help"))},
    };
    // Windows the router does not know are left out of the menu rather than shown as dead entries.
    for (const Command& command : commands) {
        // The identifier is copied into each lambda, so each action opens its own window.
        const QString identifier = QString::fromLatin1(command.identifier);
        if (!m_router->has(identifier))
            continue;
        connect(menu.addAction(command.title), &QAction::triggered, this,
                [this, identifier] { openWindow(identifier); });
    }
    // The menu's check passes false, like the panel's, unlike the delegate's.
    connect(menu.addAction(L::pick(QStringLiteral("检查更新..."), QStringLiteral("Check for Updates..."))),
            &QAction::triggered, this, [this] { m_updates->check(false); });
    // The donation entry sits above the separator, with the window entries.
    DonateLink::addTo(menu, m_build.website);
    menu.addSeparator();
    connect(menu.addAction(L::pick(QStringLiteral("退出 Restbeacon"), QStringLiteral("Quit Restbeacon"))),
            &QAction::triggered, this, [] { QCoreApplication::quit(); });
}

// Called from start() only when the platform answers that idle time is unavailable.
void RestbeaconApp::noticeIdleTimeMissing()
{
    if (m_idleTimeMissing)
        return;
    // The flag is also what the settings read through idleTimeMissing.
    m_idleTimeMissing = true;
    m_platform.desktopNotifier->notice(
        L::pick(QStringLiteral("Restbeacon 无法得知你是否在操作"),
                QStringLiteral("Restbeacon can't tell when you are away")),
        L::pick(
            QStringLiteral("这个桌面既没有 GNOME 的空闲监视器，也不通过 freedesktop 屏幕保护程序提供空闲时间"
                           "（KDE Plasma 的 Wayland 会话两者都没有）。因此你继续打字或移动鼠标时，"
                           "休息倒计时也不会暂停。"),
            QStringLiteral("This desktop offers neither GNOME's idle monitor nor the idle time of the "
                           "freedesktop screen saver (a KDE Plasma Wayland session has neither). So a break "
                           "keeps counting down while you type or move the mouse.")));
}

// The connection reacts only to changes; a flag that is already true when the program starts does
// not open the guide through this path.
void RestbeaconApp::watchOnboarding()
{
    // Changes only, not the value at start-up: the guide opens when the flag turns true.
    connect(m_state.get(), &AppState::showOnboardingChanged, this, [this] {
        if (m_state->showOnboarding())
            openWindow(QStringLiteral("onboarding"));
    });
}

// Each factory runs when its window is opened, so neither guide costs anything before that.
void RestbeaconApp::registerGuides()
{
    m_router->registerWindow(QStringLiteral("onboarding"),
                             [this] { return new OnboardingView(*m_state, m_database); });
    m_router->registerWindow(QStringLiteral("helpguide"), [] { return new HelpView; });
}

void RestbeaconApp::registerSettings()
{
    // Made here and kept by the app, so an import outlives the settings window.
    m_dataTransfer = std::make_unique<DataTransferController>(*m_state, m_database, *m_dialogs, m_clock);
    // Every field is filled before the factory is registered, so any settings window gets complete
    // services.
    m_settingsServices.state = m_state.get();
    m_settingsServices.dialogs = m_dialogs.get();
    m_settingsServices.loginItem = m_platform.loginItem.get();
    m_settingsServices.notifier = m_platform.preBreakNotifier.get();
    m_settingsServices.dataTransfer = m_dataTransfer.get();
    // Read on each call, so a window opened after the notice sees the flag as true.
    m_settingsServices.idleTimeMissing = [this] { return m_idleTimeMissing; };
    m_settingsServices.holidaySync = m_holidays.get();
    m_settingsServices.updates = m_updates.get();
    m_settingsServices.website = m_build.website;
    m_settingsServices.openHolidayCalendar = [this](QWidget* parent) {
        // The current time is read when the calendar is opened, not when the services are set up.
        HolidayCalendarView::present(*m_state, m_clock.now(), parent);
    };
    m_settingsServices.openWindow = [this](const QString& identifier) { return m_router->open(identifier); };
    m_settingsServices.hasWindow = [this](const QString& identifier) { return m_router->has(identifier); };
    // The router's "preferences" entry, which the context menu and hasWindow refer to.
    m_router->registerWindow(QStringLiteral("preferences"),
                             [this] { return new SettingsView(m_settingsServices); });
}

// Called from the constructor before the delegate and the settings, which depend on m_updates.
void RestbeaconApp::setUpUpdates()
{
    // Starts from the current environment and replaces only folder opening and quitting.
    UpdateInstaller::Environment installer = UpdateInstaller::Environment::current();
    installer.openFolder = [](const QString& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    installer.quit = [] { QCoreApplication::quit(); };
    // The checker reaches its window only through the router's "update" identifier, to show it and
    // to close it.
    m_updates = std::make_unique<UpdateChecker>(UpdateChecker::Dependencies{
        .network = *m_network,
        .clock = m_clock,
        .defaults = *m_platform.userDefaults,
        .build = m_build,
        .endpoints = UpdateEndpoints::production(),
        .downloadsFolder = UpdateChecker::defaultDownloadsFolder(),
        .installer = installer,
        .showWindow = [this] { openWindow(QStringLiteral("update")); },
        .closeWindow = [this] { m_router->close(QStringLiteral("update")); },
        .showNoUpdateAlert =
            [this](const UpdateChecker::Notice& notice) {
                // Shown with no parent window and a single button taken from the notice.
                Dialogs::Alert alert;
                alert.message = notice.title;
                alert.informativeText = notice.message;
                alert.buttons = {notice.button};
                m_dialogs->alert(nullptr, alert);
            },
    });
    // Also published as the shared checker, for code that has no reference to this app.
    UpdateChecker::setShared(m_updates.get());
    // The window gets the checker and a way to open links in the desktop's browser.
    m_router->registerWindow(QStringLiteral("update"), [this]() -> QWidget* {
        return new UpdateWindow(*m_updates, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    });
}

// The size is chosen when the window is built, for the screen where the user is.
void RestbeaconApp::registerStatsWindow()
{
    m_router->registerWindow(QStringLiteral("stats"), [this]() -> QWidget* {
        auto* window = new StatsWindowView(*m_state, m_database);
        // screenAt gives null when the cursor is on no screen, hence the primary screen as
        // fallback.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        window->resize(window->openingSizeOn(screen));
        return window;
    });
}
