/*
 * Builds the Linux set of platform services. It first picks a backend from the session's
 * environment and Qt's platform plugin, and that backend decides the idle-time source, the
 * quick-confirm hot key and how the desktop pointer works. Every other service is built the same
 * way on every backend. The services that talk over D-Bus share one session bus connection, taken
 * once in create(), and the services that report through a callback log through the shared Probe.
 */
#include "platform/linux/LinuxPlatform.h"

#include "model/BuildInfo.h"
#include "model/Probe.h"
#include "platform/linux/AutostartLoginItem.h"
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/DBusDesktopNotifier.h"
#include "platform/linux/DBusDevHookBus.h"
#include "platform/linux/DBusIdleTimeSource.h"
#include "platform/linux/DBusPreBreakNotifier.h"
#include "platform/linux/LinuxDesktopPointer.h"
#include "platform/linux/LinuxSessionEvents.h"
#include "platform/linux/NoticeIcon.h"
#include "platform/linux/PortalDesktopLook.h"
#include "platform/linux/PortalQuickConfirmHotKey.h"
#include "platform/linux/SettingsUserDefaults.h"
#include "platform/linux/SingleInstanceService.h"
#include "platform/linux/TrayHostMonitor.h"
#include "platform/linux/UnavailableQuickConfirmHotKey.h"
#include "platform/linux/X11IdleTimeSource.h"
#include "platform/linux/X11QuickConfirmHotKey.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {
// Adapts the services' plain message callback to Probe's log, which takes a function giving the
// text rather than the text itself.
void trace(const QString& message)
{
    Probe::shared().log([&] { return message; });
}

// The portal picks its KDE backend by this list too.
bool onPlasma()
{
    // The value must contain KDE as one whole colon-separated entry, in any case: "ubuntu:KDE" and
    // "kde" give true, "KDE-x" gives false.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'))
        .contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}
} // namespace

LinuxPlatform::Backend LinuxPlatform::backendFor(const QString& sessionType, bool waylandDisplaySet,
                                                 const QString& qtPlatformName)
{
    // Either sign is enough for a Wayland session: an unset XDG_SESSION_TYPE with WAYLAND_DISPLAY
    // set still counts.
    const bool waylandSession =
        waylandDisplaySet || sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    // The session wins over the plugin, so Qt on xcb inside a Wayland session still gives wayland;
    // without such a session, a plugin name starting with wayland also gives wayland.
    if (waylandSession || qtPlatformName.startsWith(QLatin1String("wayland")))
        return Backend::wayland;
    // Only the exact name "xcb" gives x11: XDG_SESSION_TYPE "tty" with plugin "offscreen" gives
    // none.
    if (qtPlatformName == QLatin1String("xcb"))
        return Backend::x11;
    return Backend::none;
}

LinuxPlatform::Backend LinuxPlatform::currentBackend()
{
    return backendFor(qEnvironmentVariable("XDG_SESSION_TYPE"),
                      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), QGuiApplication::platformName());
}

std::unique_ptr<QuickConfirmHotKey> LinuxPlatform::quickConfirmHotKey(Backend backend,
                                                                      const QDBusConnection& sessionBus,
                                                                      const QString& portalSessionToken)
{
    std::unique_ptr<QuickConfirmHotKey> hotKey;
    if (backend == Backend::x11)
        hotKey = X11QuickConfirmHotKey::create();
    else if (backend == Backend::wayland)
        hotKey = std::make_unique<PortalQuickConfirmHotKey>(sessionBus, portalSessionToken, onPlasma());
    // X11QuickConfirmHotKey::create() may give none, and Backend::none builds nothing, so either
    // way the unavailable hot key stands in and the result is never null.
    if (!hotKey)
        hotKey = std::make_unique<UnavailableQuickConfirmHotKey>();
    return hotKey;
}

PlatformServices LinuxPlatform::create(const BuildInfo& build)
{
    const Backend backend = currentBackend();
    const QDBusConnection session = QDBusConnection::sessionBus();
    PlatformServices services;

    // The X server's idle time is tried only on x11; where open() gives none, or on any other
    // backend, idle time comes over D-Bus.
    if (backend == Backend::x11)
        services.idleTime = X11IdleTimeSource::open();
    if (!services.idleTime)
        services.idleTime = std::make_unique<DBusIdleTimeSource>(session, trace);

    // The portal session's token differs between development and other builds.
    services.quickConfirmHotKey =
        quickConfirmHotKey(backend, session, PortalQuickConfirmHotKey::sessionToken(build.isDevelopment()));

    auto events = std::make_unique<LinuxSessionEvents>(QDBusConnection::systemBus(), session);
    // Failing to take over the signals is only logged; the session events are kept for their other
    // sources.
    if (!events->watchTerminationSignals())
        trace(QStringLiteral("termination signals not watched"));
    services.sessionEvents = std::move(events);

    auto notifier = std::make_unique<DBusPreBreakNotifier>(session, trace);
    // The notifier gets the function NoticeIcon::reference itself, not the reference it gives now.
    notifier->setIconSource(&NoticeIcon::reference);
    services.preBreakNotifier = std::move(notifier);
    services.desktopLook = std::make_unique<PortalDesktopLook>(session);
    services.trayHost = std::make_unique<TrayHostMonitor>(session);
    // The flag follows the backend, so Backend::none is treated like X11: the pointer reads the
    // cursor and no spy hook is installed.
    services.desktopPointer = std::make_unique<LinuxDesktopPointer>(
        backend == Backend::wayland, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    services.runningInstance =
        std::make_unique<SingleInstanceService>(session, SingleInstanceService::serviceName(build));
    auto desktopNotifier = std::make_unique<DBusDesktopNotifier>(session, trace);
    desktopNotifier->setIconSource(&NoticeIcon::reference);
    services.desktopNotifier = std::move(desktopNotifier);
    services.soundPlayer = std::make_unique<CanberraSoundPlayer>();
    services.loginItem = std::make_unique<AutostartLoginItem>(AutostartLoginItem::forBuild(build));
    services.userDefaults = std::make_unique<SettingsUserDefaults>(SettingsUserDefaults::defaultPath(build));
    services.devHookBus = std::make_unique<DBusDevHookBus>(build, session);
    return services;
}
