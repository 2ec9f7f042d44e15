#pragma once

#include "platform/SessionEvents.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QDBusPendingCallWatcher;
class TerminationSignals;

// Session events of a freedesktop desktop:
// - lock and unlock: logind's Lock/Unlock of our own session and its LockedHint property,
//   which the lockers of desktops without a screen-saver service set (system bus), and the
//   screen savers' ActiveChanged (org.freedesktop.ScreenSaver, org.gnome.ScreenSaver, session
//   bus); several sources report the same lock, so only changes of state are passed on;
// - wake: logind's PrepareForSleep(false);
// - termination: SIGTERM, SIGINT or SIGHUP, logind's PrepareForShutdown(true), and the
//   application's own quit. Signals and shutdown then quit the application in order.
// Only signals sent by the owner of those service names are accepted. The buses are passed
// in so that tests can stand in for logind on a private session bus.
class LinuxSessionEvents final : public SessionEvents {
    Q_OBJECT

public:
    LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, QObject* parent = nullptr);
    ~LinuxSessionEvents() override;

    // Takes over SIGTERM, SIGINT and SIGHUP for this process; false when that failed.
    bool watchTerminationSignals();

    // logind's object path of our session once it is known (empty before or without logind).
    QString sessionPath() const { return m_sessionPath; }

Q_SIGNALS:
    // The session's logind object was found and its lock signals are watched.
    void sessionResolved();

private Q_SLOTS:
    // Slots named for QDBusConnection::connect, which takes them by signature.
    void onSessionLock();
    void onSessionUnlock();
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);
    void onScreenSaverActiveChanged(bool active);
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);

private:
    void sessionFound(QDBusPendingCallWatcher* call);
    void setLocked(bool locked);
    void terminate(bool quitAfterwards);

    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
    QString m_sessionPath;
    TerminationSignals* m_signals = nullptr;
    bool m_locked = false;
    bool m_terminated = false;
};
