#pragma once

#include "platform/QuickConfirmHotKey.h"
#include "platform/linux/KdeShortcutRegistry.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class BusNameOwner;
class QDBusError;
class QDBusMessage;
class QDBusObjectPath;
class QDBusPendingCallWatcher;

// The quick-confirm hot key on Wayland, through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts). Everything is asynchronous: a registration
// reports pending until the desktop holds the shortcut, then registered; waiting while no
// portal runs; unavailable when the portal does not offer global shortcuts; refused when
// the user declines it or the key code has no key. The stored key code and modifier bits
// are offered as the preferred trigger; the user may pick another in the desktop's own
// settings.
//
// Portals take shortcuts in one of two ways. Some (KDE Plasma) register the ones listed in
// CreateSession and answer with them, and there BindShortcuts only opens the desktop's
// shortcut settings; others register them only through BindShortcuts, which may show a
// dialog. So the session always lists the shortcut, and binds only when its answer did not
// settle it, and only for a prepared combination: prepare() runs outside breaks, and a
// registration never binds, so no window opens over a break.
//
// The session has one token for the life of the program and across its starts, as KDE
// Plasma names the shortcut's place in its registry by it. The session and what it holds
// are kept while the program runs: unregister() only disarms the shortcut, and
// registering the prepared combination is answered at once. A different combination
// closes the session before a new one is asked for under the same token; a declined one
// is not asked again until it changes, or until a new portal or a new session would answer
// anew; withdraw() closes the session, so the desktop no longer holds the key for us. A
// session the desktop closes is asked for again at once, as at a start; should the desktop
// close that one too, the next preparation asks again. Signals count only when they come
// from the portal's current owner and name our session. A session whose answer came too
// late is closed when it does come; one that the portal refused meanwhile, as the late one
// held its place, is asked for again, and so is the first one a portal that came back
// refuses, as its backend may still have held the one made before.
//
// The portal is asked only while its name has an owner, and asked again whenever that
// changes: a call to an unowned name would have the bus start the whole portal stack.
// Until a portal runs the hot key waits. Only a portal that names the missing interface
// means it offers no global shortcuts; a question that went unanswered (a busy login)
// leaves the key pending, and it is asked again at the next prepare().
//
// On KDE Plasma the portal hands our session to its KDE backend, which may restart on its
// own: the portal then neither closes the session nor says so, and the new backend knows
// none. So there the backend's owner is followed too, and a change is met as a portal that
// came back; while no backend runs the hot key waits, as the portal would start one for any
// call of ours. The portal still holds the session the backend left, under our one token:
// it is closed before the next is asked for, once the sessions still being asked for have
// answered, as any of them may hold that place by then. A backend that the bus cannot start
// (a Plasma whose portal uses another) is not waited for: the portal is asked as on any other
// desktop. Once it has run, though, it is followed as above.
//
// KDE Plasma's portal registers a session's shortcut in its shortcut registry (KDE's
// kglobalaccel), under a component named by the session token, and keeps it there across
// sessions and starts. For a shortcut the component already knows it answers with the key
// the registry holds for it, whatever we prefer, and with none once the registry refused
// one; for a new one it echoes the key offered, even when another component holds it. So
// where the registry runs and knows our component, it decides (KdeShortcutRegistry),
// whatever the portal said. While it refuses the key asked for, the key it keeps for us
// (an earlier one, say) stays in force for our session: the registration counts as held
// then, its presses run the action, and keptKeyInForce() names that key. A refusal because
// the registry could not say what holds the key is asked again at the next preparation.
class PortalQuickConfirmHotKey final : public QuickConfirmHotKey {
    Q_OBJECT

public:
    // The id of our one shortcut within the session.
    static const QString kShortcutId;

    // The session token for a build: letters, digits and "_" only, as the portal takes it.
    static QString sessionToken(bool developmentBuild);

    // `plasma`: the portal runs on KDE Plasma, whose backend's restarts are followed.
    PortalQuickConfirmHotKey(QDBusConnection sessionBus, QString sessionToken, bool plasma = false,
                             QObject* parent = nullptr);
    ~PortalQuickConfirmHotKey() override;

    // The freedesktop shortcut trigger text ("CTRL+SHIFT+a", "LOGO+Return") for a
    // stored key code and modifier bits; no value for key codes without a known key.
    static std::optional<QString> trigger(quint16 keyCode, quint64 modifiers);

protected:
    HotKeyStatus grab(quint16 keyCode, quint64 modifiers) override;
    void release() override;
    HotKeyStatus offer(quint16 keyCode, quint64 modifiers) override;
    void withdrawOffer() override;
    HotKeyStatus retryOffer() override;
    QString keyKeptInstead() const override;
    QString keyTakenBy() const override;
    bool keyHolderUnknown() const override;

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);
    void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                     const QVariantMap& options, const QDBusMessage& message);
    void onSessionClosed(const QVariantMap& details, const QDBusMessage& message);

private:
    enum class Portal { notRunning, asking, offered, absent };
    enum class Step { createSession, bindShortcuts };
    struct Request {
        Step step = Step::createSession;
        QString trigger;                // what the session or the bind asked for
        int key = 0;                    // that trigger as the shortcut registry names keys
        bool lapsed = false;            // its call went unanswered; a session it still makes is closed
        quint64 lateSessionsClosed = 0; // m_lateSessionsClosed when it was asked
        bool stale = false;             // asked of a backend that has gone since; not ours to use
    };

    void probe();
    void probed(QDBusPendingCallWatcher* call, quint64 question);
    void ownerChanged(const QString& newOwner);
    void backendChanged();
    void backendListed(QDBusPendingCallWatcher* call);
    bool backendReady() const;
    void failed(const QDBusError& error);
    std::optional<HotKeyStatus> settled() const;
    HotKeyStatus registrationStatus(HotKeyStatus settledStatus) const;
    void advance();
    void proceed();
    PortalShortcut shortcut(const QString& trigger) const;
    void createSession();
    void bind();
    void sent(QDBusPendingCallWatcher* call, const QString& expectedPath);
    QString senderElement() const;
    QString requestPath(const QString& token) const;
    void watchRequest(const QString& path, const Request& request);
    void forgetRequest(const QString& path);
    bool awaitingAnswer() const;
    void closeSession(const QString& path);
    void closeSession();
    void dropSession();
    void sessionCreated(uint response, const QVariantMap& results, const Request& request);
    bool placeFreedSince(const Request& request);
    void shortcutsBound(uint response, const QVariantMap& results, const Request& request);
    void checkRegistry(const Request& request, bool portalHolds);
    void registryDecided(const KdeShortcutRegistry::Verdict& verdict);
    void settle(const QString& trigger, bool held, const QString& keptKey = QString(),
                const QString& takenBy = QString(), bool holderUnknown = false);
    void forgetDeclined();

    QDBusConnection m_bus;
    QString m_sessionToken;
    KdeShortcutRegistry* m_registry;
    BusNameOwner* m_portalName = nullptr;
    BusNameOwner* m_backendName = nullptr; // on Plasma: the portal's KDE backend
    bool m_backendStartable = true;        // the bus may start the backend; assumed until it says
    bool m_backendRan = false;             // the backend has had an owner
    Portal m_portal = Portal::asking;
    quint64 m_question = 0;     // numbers the version questions; older answers are stale
    Request m_checked;          // what the registry is asked about
    bool m_portalHolds = false; // the portal's answer to it, which stands where the registry does not know us
    bool m_unanswered = false;  // a question timed out; asked again at the next prepare()
    QString m_target;           // the trigger the session should hold; empty when none
    int m_targetKey = 0;        // m_target as the shortcut registry names keys
    bool m_offered = false;     // m_target was prepared, not only registered
    QString m_armed;            // the registered trigger, whose presses count; empty when none
    bool m_bindAllowed = false; // m_target may be bound (it was prepared)
    QString m_session;          // our session's object path; empty when none
    QString m_staleSession;     // one the portal holds for a backend that has gone; empty when none
    QString m_sessionTrigger;   // what m_session was created for
    bool m_held = false;        // m_session holds m_sessionTrigger
    bool m_bindTried = false;   // m_session was asked to bind
    QString m_declined;         // the last trigger the desktop declined
    QString m_declinedKeeps;    // the key the desktop keeps for us in its place; empty when none
    QString m_declinedTakenBy;  // what holds the declined key; empty when unknown
    bool m_declinedHolderUnknown = false; // declined as the registry could not say what holds the key
    bool m_askedAgainAfterClose = false;  // a session the desktop closed was asked for again since
                                          // the last preparation or registration
    quint64 m_lateSessionsClosed = 0;     // sessions made after their call lapsed, and closed
    bool m_sessionLeftBehind = false;     // a portal went with our session; its backend may hold it still
    QHash<QString, Request> m_requests;   // by Request object path
};
