#pragma once

#include "platform/linux/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class FakeShortcutRegistry;

// The desktop portal's global shortcuts as a desktop offers them. Each request is answered
// with its Response signal before the method's reply, the tightest order a portal can use.
// A session whose path (the caller's token) holds an open session is refused, as real
// portals do: with a Response of 2, or with a D-Bus error. By default it registers
// shortcuts through BindShortcuts only (as GNOME's does); with `takesShortcutsFromSession`
// it behaves as KDE Plasma 5.27's: it registers the shortcuts listed in CreateSession and
// answers with them, and BindShortcuts only opens the desktop's shortcut settings and
// answers an empty list. With a `registry` it registers them there under a component named
// by the session token, as Plasma does, and answers as Plasma does: for a shortcut the
// component knows, the key the registry holds for it (none after a refusal), whatever the
// session prefers; for a new one, the key it was offered, even when another component
// holds that key.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    struct Bind {
        QString session;
        QList<PortalShortcut> shortcuts;
        QString parentWindow;
    };

    QStringList sessions;                          // the sessions made
    QList<QList<PortalShortcut>> sessionShortcuts; // what each session made listed
    QList<Bind> binds;
    QStringList closed;
    int failedSessions = 0;     // CreateSession calls refused, or answered with an error
    uint bindResponse = 0;      // 1: the user cancelled the dialog
    bool keepsShortcuts = true; // false: the user left our shortcut out
    bool takesShortcutsFromSession = false;
    QString takenTrigger;                      // without a registry: held elsewhere, listed without a trigger
    FakeShortcutRegistry* registry = nullptr;  // where sessions' shortcuts are registered, if any
    QString createSessionError;                // CreateSession answers this error instead,
    QString createSessionErrorText;            // with this text
    bool answersTooLate = false;               // the caller gives up waiting; the session is made later
    bool answersLater = false;                 // a slow backend: the call answered, the session made later
    bool completesLateSessionsFirst = false;   // ... just before the portal takes the next CreateSession
    bool refusesTakenPathsWithAnError = false; // a session path in use: a D-Bus error, not a Response of 2
    // Session paths that the backend still holds for the portal before this one (KDE's outlives
    // it): the first session asked for at one is refused, and the old one closed.
    QStringList sessionsLeftBehind;
    int settingsWindowsOpened = 0;

    uint version() const { return 1; }
    // The sessions whose call was answered too late, or later, and that are not made yet.
    qsizetype lateSessions() const { return m_late.size(); }
    // Makes the oldest of them (refused if a session holds its path by then), and answers it.
    void completeLateSession();
    // The desktop ends a session (its portal backend restarted, say): the session is gone, and
    // its Closed signal sent.
    void endSession(const QString& session);

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap& options);
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<PortalShortcut>& shortcuts,
                                  const QString& parentWindow, const QVariantMap& options);

private:
    struct SessionCall {
        QDBusConnection bus;
        QString request; // the Request object's path
        QString session;
        QString token;
        QList<PortalShortcut> listed;
    };

    // Makes the session a call asks for, and sends the call's Response.
    void makeSession(const SessionCall& call);
    // Registers the shortcuts a session lists; answers them with the keys the desktop describes.
    QList<PortalShortcut> registerShortcuts(const SessionCall& call);
    QString senderElement() const;
    QString requestPath(const QVariantMap& options) const;
    static void respond(const QDBusConnection& bus, const QString& request, uint code,
                        const QVariantMap& results);

    QList<SessionCall> m_late;
    std::optional<QDBusConnection> m_sessionBus; // the connection the sessions are on, once one is made
};
