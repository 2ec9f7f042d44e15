/*
 * Turns logind's and the screen savers' D-Bus signals, the process's termination signals and the
 * application's quit into SessionEvents' signals. The constructor subscribes to the manager-wide
 * and screen-saver signals at once and asks logind for our session asynchronously. Only when that
 * answer arrives does sessionFound() subscribe to the session's Lock, Unlock and property changes.
 * All lock sources meet in setLocked(), which passes on changes of state only, and all termination
 * sources meet in terminate(), which acts once.
 */
#include "platform/linux/LinuxSessionEvents.h"

#include "platform/linux/TerminationSignals.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLoginSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kFreedesktopSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnomeSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString kActiveChanged = QStringLiteral("ActiveChanged");
} // namespace

LinuxSessionEvents::LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent)
    : SessionEvents(parent), m_systemBus(std::move(systemBus)), m_sessionBus(std::move(sessionBus))
{
    // These slots are matched by their signature strings, so renaming a slot or changing its
    // argument types breaks the subscription without a compile error.
    m_systemBus.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                        SLOT(onPrepareForSleep(bool)));
    m_systemBus.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForShutdown"), this,
                        SLOT(onPrepareForShutdown(bool)));
    // An empty path: desktops publish the screen saver under more than one path.
    m_sessionBus.connect(kFreedesktopSaver, QString(), kFreedesktopSaver, kActiveChanged, this,
                         SLOT(onScreenSaverActiveChanged(bool)));
    // Both screen-saver names feed one slot; a desktop that sends both for one lock still gives a
    // single screenLocked, through setLocked's check.
    m_sessionBus.connect(kGnomeSaver, QString(), kGnomeSaver, kActiveChanged, this,
                         SLOT(onScreenSaverActiveChanged(bool)));

    // "auto" is the caller's own session, or the user's graphical one when we run outside it.
    const QDBusMessage getSession =
        QDBusMessage::createMethodCall(kLogin, kLoginPath, kLoginManager, QStringLiteral("GetSession"))
        << QStringLiteral("auto");
    // The watcher is a child of this object, so it goes with it should no reply come;
    // sessionFound() deletes it otherwise.
    auto* watcher = new QDBusPendingCallWatcher(m_systemBus.asyncCall(getSession), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &LinuxSessionEvents::sessionFound);

    // Without an application object there is no quit to watch. aboutToQuit means quitting is
    // already under way, so terminate() is told not to quit again.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { terminate(false); });
}

LinuxSessionEvents::~LinuxSessionEvents() = default;

bool LinuxSessionEvents::watchTerminationSignals()
{
    // A second call keeps the first handler and does not take the signals over again.
    if (m_signals)
        return true;
    auto* handler = new TerminationSignals(this);
    // A handler that could not take the signals is deleted at once and m_signals stays null, so a
    // later call tries anew.
    if (!handler->isActive()) {
        delete handler;
        return false;
    }
    m_signals = handler;
    // A signal ends in terminate(true), which emits terminationRequested before it quits the
    // application.
    connect(m_signals, &TerminationSignals::received, this, [this] { terminate(true); });
    return true;
}

void LinuxSessionEvents::sessionFound(QDBusPendingCallWatcher* call)
{
    // deleteLater, not delete: this runs inside the watcher's own finished signal.
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // An error or an empty path leaves sessionPath empty and sessionResolved unsent; locks then
    // come from the screen savers only.
    if (reply.isError() || reply.value().path().isEmpty())
        return;
    m_sessionPath = reply.value().path();
    m_systemBus.connect(kLogin, m_sessionPath, kLoginSession, QStringLiteral("Lock"), this,
                        SLOT(onSessionLock()));
    m_systemBus.connect(kLogin, m_sessionPath, kLoginSession, QStringLiteral("Unlock"), this,
                        SLOT(onSessionUnlock()));
    // PropertiesChanged carries changes of every interface on the session's object;
    // onSessionPropertiesChanged keeps only the Session interface's LockedHint.
    m_systemBus.connect(kLogin, m_sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    Q_EMIT sessionResolved();
}

void LinuxSessionEvents::onSessionLock()
{
    setLocked(true);
}

void LinuxSessionEvents::onSessionUnlock()
{
    setLocked(false);
}

void LinuxSessionEvents::onPrepareForSleep(bool start)
{
    // Only the end of sleep counts as a wake; its start passes nothing on.
    if (!start)
        Q_EMIT didWake();
}

void LinuxSessionEvents::onPrepareForShutdown(bool start)
{
    // Only the start of a shutdown ends the program; a call with false is ignored.
    if (start)
        terminate(true);
}

void LinuxSessionEvents::onScreenSaverActiveChanged(bool active)
{
    setLocked(active);
}

void LinuxSessionEvents::onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                    const QStringList&)
{
    const auto lockedHint = changed.constFind(QStringLiteral("LockedHint"));
    // A change without LockedHint, or on another interface, leaves the state alone; invalidated
    // properties are not looked at.
    if (interface == kLoginSession && lockedHint != changed.constEnd())
        setLocked(lockedHint->toBool());
}

void LinuxSessionEvents::setLocked(bool locked)
{
    // Repeats from several sources stop here: logind's Lock followed by ActiveChanged(true) gives
    // one screenLocked.
    if (m_locked == locked)
        return;
    m_locked = locked;
    if (locked)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

void LinuxSessionEvents::terminate(bool quitAfterwards)
{
    // The first source wins: after a signal has quit the application, the aboutToQuit that follows
    // emits nothing more.
    if (m_terminated)
        return;
    m_terminated = true;
    Q_EMIT terminationRequested();
    if (quitAfterwards)
        QCoreApplication::quit();
}
