#pragma once

#include "platform/QuickConfirmHotKey.h"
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
// is not asked again until it changes; withdraw() closes the session, so the desktop no
// longer holds the key for us. Signals count only when they come from the portal's current
// owner and name our session. A session whose answer came too late is closed when it does
// come, and before the next one is asked for.
//
// The portal is asked only while its name has an owner, and asked again whenever that
// changes: a call to an unowned name would have the bus start the whole portal stack.
// Until a portal runs the hot key waits. Only a portal that names the missing interface
// means it offers no global shortcuts; a question that went unanswered (a busy login)
// leaves the key pending, and it is asked again at the next prepare().
//
// A portal may echo the key it was offered although the desktop gave it another or none
// (KDE Plasma 5.27 does, when another program holds the key, or when its registry kept
// the key of an earlier start): where the desktop's shortcut registry (KDE's kglobalaccel)
// runs and knows our session's component, the shortcut is ours only when its active key
// there is the one we asked for. As KDE's portal never changes a key the registry holds,
// any other key is set in the registry itself, and read back: a key still not ours is a
// refusal, which names the key the registry keeps for us, if any.
class PortalQuickConfirmHotKey final : public QuickConfirmHotKey {
    Q_OBJECT

public:
    // The id of our one shortcut within the session.
    static const QString kShortcutId;

    // The session token for a build: letters, digits and "_" only, as the portal takes it.
    static QString sessionToken(bool developmentBuild);

    PortalQuickConfirmHotKey(QDBusConnection sessionBus, QString sessionToken, QObject* parent = nullptr);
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
        Step step;
        QString trigger;     // what the session or the bind asked for
        int key = 0;         // that trigger as the shortcut registry names keys
        bool lapsed = false; // its call went unanswered; a session it still makes is closed
    };

    void probe();
    void probed(QDBusPendingCallWatcher* call, quint64 question);
    void ownerChanged(const QString& newOwner);
    void failed(const QDBusError& error);
    std::optional<HotKeyStatus> settled() const;
    void advance();
    void proceed();
    PortalShortcut shortcut(const QString& trigger) const;
    void createSession();
    void bind();
    void sent(QDBusPendingCallWatcher* call, const QString& expectedPath);
    QString senderElement() const;
    QString requestPath(const QString& token) const;
    QString sessionPath() const;
    void watchRequest(const QString& path, const Request& request);
    void forgetRequest(const QString& path);
    bool awaitingAnswer() const;
    bool forgetLapsedRequests();
    void closeSession(const QString& path);
    void closeSession();
    void dropSession();
    void sessionCreated(uint response, const QVariantMap& results, const Request& request);
    void shortcutsBound(uint response, const QVariantMap& results, const Request& request);
    void checkRegistry(const Request& request, bool keyChanged = false);
    void registryAnswered(QDBusPendingCallWatcher* call, quint64 question, const Request& request,
                          bool keyChanged);
    void changeRegistryKey(const QStringList& actionId, const Request& request, const QString& method);
    void registryKeyChanged(QDBusPendingCallWatcher* call, quint64 question, const Request& request,
                            const QStringList& actionId, const QString& method);
    void settle(const QString& trigger, bool held, const QString& keptKey = QString());

    QDBusConnection m_bus;
    QString m_sessionToken;
    BusNameOwner* m_portalName = nullptr;
    Portal m_portal = Portal::asking;
    quint64 m_question = 0;             // numbers the probe and registry questions; older answers are stale
    bool m_checking = false;            // the registry is asked whether the session holds its key
    bool m_unanswered = false;          // a question timed out; asked again at the next prepare()
    QString m_target;                   // the trigger the session should hold; empty when none
    int m_targetKey = 0;                // m_target as the shortcut registry names keys
    bool m_offered = false;             // m_target was prepared, not only registered
    QString m_armed;                    // the registered trigger, whose presses count; empty when none
    bool m_bindAllowed = false;         // m_target may be bound (it was prepared)
    QString m_session;                  // our session's object path; empty when none
    QString m_sessionTrigger;           // what m_session was created for
    bool m_held = false;                // m_session holds m_sessionTrigger
    bool m_bindTried = false;           // m_session was asked to bind
    QString m_declined;                 // the last trigger the desktop declined
    QString m_declinedKeeps;            // the key the desktop keeps for us in its place; empty when none
    QHash<QString, Request> m_requests; // by Request object path
};
