#include "platform/linux/PortalQuickConfirmHotKey.h"

#include "model/L.h"
#include "platform/MacKeyCodes.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>

#include <X11/Xlib.h>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const char* const kResponseSlot = SLOT(onResponse(uint, QVariantMap, QDBusMessage));
const char* const kClosedSlot = SLOT(onSessionClosed(QVariantMap, QDBusMessage));

// Request and session paths end in our token; unique across every instance on the bus
// connection, so two hot keys never listen on each other's requests.
QString nextToken()
{
    static quint64 counter = 0;
    return QStringLiteral("restbeacon%1").arg(++counter);
}

QString objectPath(const QVariant& value)
{
    // Portals send the session handle as a string or as an object path.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}
} // namespace

const QString PortalQuickConfirmHotKey::kShortcutId = QStringLiteral("quick-confirm");

PortalQuickConfirmHotKey::PortalQuickConfirmHotKey(QDBusConnection sessionBus, QObject* parent)
    : QuickConfirmHotKey(parent), m_bus(std::move(sessionBus))
{
    PortalShortcut::registerDBusTypes();
    // Qt D-Bus matches a slot's parameters by type name, known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    if (!m_bus.isConnected()) {
        m_portal = Portal::absent;
        return;
    }
    auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) { ownerChanged(newOwner); });
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap, QDBusMessage)));
    probe();
}

PortalQuickConfirmHotKey::~PortalQuickConfirmHotKey()
{
    closeSession();
}

std::optional<QString> PortalQuickConfirmHotKey::trigger(quint16 keyCode, quint64 modifiers)
{
    const std::optional<quint32> keysym = MacKeyCodes::keysym(keyCode);
    const char* name = keysym ? XKeysymToString(*keysym) : nullptr;
    if (!name)
        return std::nullopt;
    QStringList parts;
    if (modifiers & kControlBit)
        parts << QStringLiteral("CTRL");
    if (modifiers & kOptionBit)
        parts << QStringLiteral("ALT");
    if (modifiers & kShiftBit)
        parts << QStringLiteral("SHIFT");
    if (modifiers & kCommandBit)
        parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(QLatin1Char('+'));
}

HotKeyStatus PortalQuickConfirmHotKey::grab(quint16 keyCode, quint64 modifiers)
{
    const std::optional<QString> wanted = trigger(keyCode, modifiers);
    if (!wanted)
        return HotKeyStatus::refused;
    m_wanted = *wanted;
    if (const std::optional<HotKeyStatus> status = settled())
        return *status;
    proceed();
    return HotKeyStatus::pending;
}

void PortalQuickConfirmHotKey::release()
{
    m_wanted.clear();
}

// Whether the portal, through the answers it has given, already decides the registration.
std::optional<HotKeyStatus> PortalQuickConfirmHotKey::settled() const
{
    switch (m_portal) {
    case Portal::absent:
        return HotKeyStatus::unavailable;
    case Portal::asking:
        return std::nullopt;
    case Portal::offered:
        break;
    }
    if (m_wanted == m_declined)
        return HotKeyStatus::refused;
    if (!m_session.isEmpty() && m_wanted == m_bound)
        return HotKeyStatus::registered;
    return std::nullopt;
}

// Called after every answer from the portal: reports a settled registration, or takes the
// next step towards it.
void PortalQuickConfirmHotKey::advance()
{
    if (m_wanted.isEmpty())
        return;
    if (const std::optional<HotKeyStatus> status = settled()) {
        grabAnswered(*status);
        return;
    }
    proceed();
}

void PortalQuickConfirmHotKey::proceed()
{
    if (m_portal != Portal::offered || !m_requests.isEmpty())
        return; // the answer still to come calls advance()
    if (m_session.isEmpty()) {
        createSession();
    } else if (m_sessionBindTried) {
        // A session binds once; another combination needs a session of its own.
        closeSession();
        createSession();
    } else {
        bind(m_wanted);
    }
}

void PortalQuickConfirmHotKey::probe()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalQuickConfirmHotKey::probed);
}

void PortalQuickConfirmHotKey::probed(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError() || reply.value().variant().toUInt() == 0) {
        m_portal = Portal::absent;
    } else {
        m_portal = Portal::offered;
        m_owner = reply.reply().service();
    }
    advance();
}

// A portal that went away took our session with it; one that (re)started is asked again.
void PortalQuickConfirmHotKey::ownerChanged(const QString& newOwner)
{
    if (newOwner == m_owner)
        return;
    for (const QString& path : m_requests.keys())
        forgetRequest(path);
    dropSession();
    m_owner.clear();
    m_portal = newOwner.isEmpty() ? Portal::absent : Portal::asking;
    if (m_portal == Portal::asking)
        probe();
    if (!m_wanted.isEmpty())
        grabAnswered(m_portal == Portal::absent ? HotKeyStatus::unavailable : HotKeyStatus::pending);
}

QString PortalQuickConfirmHotKey::requestPath(const QString& token) const
{
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/request/%2/%3").arg(kPath, sender, token);
}

// Listens before the call goes out: the portal may answer before its reply reaches us.
void PortalQuickConfirmHotKey::watchRequest(const QString& path, const Request& request)
{
    m_requests.insert(path, request);
    m_bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), this, kResponseSlot);
}

void PortalQuickConfirmHotKey::forgetRequest(const QString& path)
{
    if (m_requests.remove(path) > 0)
        m_bus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), this, kResponseSlot);
}

void PortalQuickConfirmHotKey::createSession()
{
    const QString token = nextToken();
    const QString path = requestPath(token);
    watchRequest(path, {Step::createSession, {}});
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path](QDBusPendingCallWatcher* reply) { sent(reply, path); });
}

void PortalQuickConfirmHotKey::bind(const QString& trigger)
{
    const QString token = nextToken();
    const QString path = requestPath(token);
    watchRequest(path, {Step::bindShortcuts, trigger});
    const PortalShortcut shortcut{
        kShortcutId,
        {{QStringLiteral("description"), L::pick(QStringLiteral("确认开始休息或已回来"),
                                                 QStringLiteral("Confirm the break or your return"))},
         {QStringLiteral("preferred_trigger"), trigger}}};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session))
         << QVariant::fromValue(QList<PortalShortcut>{shortcut}) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path](QDBusPendingCallWatcher* reply) { sent(reply, path); });
}

// The method's reply names the Request object; older portals may pick another path than
// the one we predicted, and then we listen there instead.
void PortalQuickConfirmHotKey::sent(QDBusPendingCallWatcher* call, const QString& expectedPath)
{
    call->deleteLater();
    if (!m_requests.contains(expectedPath))
        return; // answered already, or dropped with a portal that went away
    const Request request = m_requests.value(expectedPath);
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        forgetRequest(expectedPath);
        if (request.step == Step::createSession)
            sessionCreated(2, {});
        else
            shortcutsBound(2, {}, request.trigger);
        return;
    }
    const QString path = reply.value().path();
    if (path != expectedPath) {
        forgetRequest(expectedPath);
        watchRequest(path, request);
    }
}

void PortalQuickConfirmHotKey::onResponse(uint response, const QVariantMap& results,
                                          const QDBusMessage& message)
{
    if (message.service() != m_owner || !m_requests.contains(message.path()))
        return;
    const Request request = m_requests.value(message.path());
    forgetRequest(message.path());
    if (request.step == Step::createSession)
        sessionCreated(response, results);
    else
        shortcutsBound(response, results, request.trigger);
}

void PortalQuickConfirmHotKey::sessionCreated(uint response, const QVariantMap& results)
{
    const QString session = objectPath(results.value(QStringLiteral("session_handle")));
    if (response != 0 || session.isEmpty()) {
        // The desktop will not give us a session: no global shortcuts for this program.
        m_portal = Portal::absent;
        advance();
        return;
    }
    m_session = session;
    m_sessionBindTried = false;
    m_bound.clear();
    m_bus.connect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this, kClosedSlot);
    advance();
}

void PortalQuickConfirmHotKey::shortcutsBound(uint response, const QVariantMap& results,
                                              const QString& trigger)
{
    m_sessionBindTried = true;
    bool ours = response == 0;
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (ours && listed.isValid()) {
        // The desktop lists what it bound; a shortcut the user left out is not ours to use.
        const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(listed);
        ours = std::any_of(shortcuts.cbegin(), shortcuts.cend(),
                           [](const PortalShortcut& shortcut) { return shortcut.id == kShortcutId; });
    }
    if (ours) {
        m_bound = trigger;
        m_declined.clear();
    } else {
        m_bound.clear();
        m_declined = trigger;
    }
    advance();
}

void PortalQuickConfirmHotKey::onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                                           qulonglong, const QVariantMap&, const QDBusMessage& message)
{
    if (message.service() != m_owner || m_session.isEmpty() || session.path() != m_session ||
        shortcutId != kShortcutId || status() != HotKeyStatus::registered)
        return;
    pressed();
}

void PortalQuickConfirmHotKey::onSessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    if (message.service() != m_owner || message.path() != m_session)
        return;
    dropSession();
    // The desktop ended it; the next registration asks for a new one.
    if (!m_wanted.isEmpty())
        grabAnswered(HotKeyStatus::refused);
}

void PortalQuickConfirmHotKey::closeSession()
{
    if (m_session.isEmpty())
        return;
    m_bus.send(
        QDBusMessage::createMethodCall(kService, m_session, kSessionInterface, QStringLiteral("Close")));
    dropSession();
}

void PortalQuickConfirmHotKey::dropSession()
{
    if (!m_session.isEmpty())
        m_bus.disconnect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this, kClosedSlot);
    m_session.clear();
    m_sessionBindTried = false;
    m_bound.clear();
}
