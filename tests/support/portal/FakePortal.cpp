/*
 * Answers the global-shortcuts portal calls from a test client, records each session and bind in
 * public lists, and shapes its answers by public flags the test sets. CreateSession builds a
 * SessionCall from the caller's unique name and tokens. It then refuses the call, parks it in
 * m_late, or hands it to makeSession. makeSession registers a FakePortalSession at the session
 * path and emits the Request's Response signal before the method returns. The first session's
 * connection is kept in m_sessionBus, so endSession can later close sessions from the desktop's
 * side.
 */
#include "FakePortal.h"

#include "FakePortalSession.h"
#include "FakeShortcutRegistry.h"

#include <QDBusMessage>
#include <QKeySequence>

namespace {
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A trigger as KDE's portal describes a key ("Meta+Return").
QString describe(int key)
{
    return QKeySequence(key).toString(QKeySequence::NativeText);
}
} // namespace

void FakePortal::completeLateSession()
{
    // Does nothing when no call waits. Otherwise the oldest parked call is taken off the queue
    // before it is made, so lateSessions() drops by one whether that call is made or refused.
    if (!m_late.isEmpty())
        makeSession(m_late.takeFirst());
}

void FakePortal::endSession(const QString& session)
{
    if (!m_sessionBus)
        return;
    QDBusConnection bus = *m_sessionBus;
    QObject* object = bus.objectRegisteredAt(session);
    // A path the client already closed, or one never made, is ignored, so ending a session twice
    // sends Closed once.
    if (!object)
        return;
    // Unregistered before Closed goes out, so a later CreateSession at the same path is no longer
    // refused as taken.
    bus.unregisterObject(session);
    object->deleteLater();
    QDBusMessage signal = QDBusMessage::createSignal(
        session, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Closed"));
    signal << QVariantMap();
    bus.send(signal);
}

QDBusObjectPath FakePortal::CreateSession(const QVariantMap& options)
{
    // A parked call whose path is taken by now is answered with a Response of 2 inside
    // makeSession.
    if (completesLateSessionsFirst) {
        while (!m_late.isEmpty())
            completeLateSession();
    }
    if (!createSessionError.isEmpty()) {
        ++failedSessions;
        sendErrorReply(createSessionError, createSessionErrorText);
        return {};
    }
    const QString token = options.value(QStringLiteral("session_handle_token")).toString();
    // The session path joins the portal path, the rewritten caller name and the
    // session_handle_token; sender :1.42 with token t gives
    // /org/freedesktop/portal/desktop/session/1_42/t.
    const SessionCall call{connection(), requestPath(options),
                           QStringLiteral("%1/session/%2/%3").arg(kPath, senderElement(), token), token,
                           qdbus_cast<QList<PortalShortcut>>(options.value(QStringLiteral("shortcuts")))};
    if (refusesTakenPathsWithAnError && call.bus.objectRegisteredAt(call.session)) {
        ++failedSessions;
        sendErrorReply(QDBusError::Failed, QStringLiteral("Invalid session"));
        return {};
    }
    // The call is parked and also given a NoReply error, so the client sees a timeout while
    // completeLateSession can still make the session.
    if (answersTooLate) {
        m_late << call;
        sendErrorReply(QDBusError::NoReply, QStringLiteral("Did not receive a reply."));
        return {};
    }
    // The Request path is returned now, but its Response comes only when the parked call is
    // completed.
    if (answersLater) {
        m_late << call;
        return QDBusObjectPath(call.request);
    }
    makeSession(call);
    return QDBusObjectPath(call.request);
}

QDBusObjectPath FakePortal::BindShortcuts(const QDBusObjectPath& session,
                                          const QList<PortalShortcut>& shortcuts, const QString& parentWindow,
                                          const QVariantMap& options)
{
    binds.append({session.path(), shortcuts, parentWindow});
    const QString request = requestPath(options);
    // In this mode the shortcuts were registered at CreateSession; binding only counts a settings
    // window and answers success with an empty list.
    if (takesShortcutsFromSession) {
        ++settingsWindowsOpened;
        respond(connection(), request, 0,
                {{QStringLiteral("shortcuts"), QVariant::fromValue(QList<PortalShortcut>())}});
        return QDBusObjectPath(request);
    }
    QList<PortalShortcut> bound;
    if (keepsShortcuts) {
        for (const PortalShortcut& shortcut : shortcuts)
            bound.append(
                {shortcut.id,
                 {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                  {QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Q")}}});
    }
    // bindResponse becomes the Response code, so a test can set 1 to play a cancelled dialog.
    respond(connection(), request, bindResponse, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    return QDBusObjectPath(request);
}

void FakePortal::makeSession(const SessionCall& call)
{
    // removeAll consumes the left-behind entry, so only the first request at such a path is
    // refused; a second one at the same path succeeds.
    if (call.bus.objectRegisteredAt(call.session) || sessionsLeftBehind.removeAll(call.session) > 0) {
        ++failedSessions;
        respond(call.bus, call.request, 2, {});
        return;
    }
    sessions << call.session;
    sessionShortcuts << call.listed;
    // Only the first session's connection is kept; endSession uses it for every later session too.
    if (!m_sessionBus)
        m_sessionBus = call.bus;
    QDBusConnection bus = call.bus;
    // The session object is parented to the portal and holds `closed` by reference, so its Close()
    // appends to this portal's list.
    bus.registerObject(call.session, new FakePortalSession(call.session, closed, this),
                       QDBusConnection::ExportAllSlots);
    QVariantMap results{{QStringLiteral("session_handle"), call.session}};
    if (takesShortcutsFromSession)
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(registerShortcuts(call)));
    respond(call.bus, call.request, 0, results);
}

QList<PortalShortcut> FakePortal::registerShortcuts(const SessionCall& call)
{
    QList<PortalShortcut> result;
    for (const PortalShortcut& shortcut : call.listed) {
        const QString preferred = shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
        QString trigger;
        if (!registry) {
            trigger = preferred == takenTrigger ? QString() : describe(FakeShortcutRegistry::key(preferred));
        } else if (registry->knows(call.token, shortcut.id)) {
            QStringList held;
            for (int key : registry->keys(call.token)) {
                if (key != 0)
                    held << describe(key);
            }
            trigger = held.join(QStringLiteral(", "));
        } else {
            // The new action is added first, yet the answer still describes the preferred key even
            // when add left it inactive because another component holds it.
            registry->add(call.token, shortcut.id, preferred);
            trigger = describe(FakeShortcutRegistry::key(preferred));
        }
        result.append(
            {shortcut.id,
             {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
              {QStringLiteral("trigger_description"), trigger}}});
    }
    return result;
}

QString FakePortal::senderElement() const
{
    // The unique bus name without its leading colon, with dots as underscores: :1.42 becomes 1_42.
    QString sender = message().service().mid(1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString FakePortal::requestPath(const QVariantMap& options) const
{
    return QStringLiteral("%1/request/%2/%3")
        .arg(kPath, senderElement(), options.value(QStringLiteral("handle_token")).toString());
}

void FakePortal::respond(const QDBusConnection& bus, const QString& request, uint code,
                         const QVariantMap& results)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    bus.send(signal);
}
