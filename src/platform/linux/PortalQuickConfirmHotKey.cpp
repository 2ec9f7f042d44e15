#include "platform/linux/PortalQuickConfirmHotKey.h"

#include "model/L.h"
#include "platform/MacKeyCodes.h"
#include "platform/linux/BusNameOwner.h"
#include "platform/linux/KdeShortcutRegistry.h"
#include "platform/linux/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>

#include <algorithm>
#include <utility>

#include <X11/Xlib.h>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kKdeBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.kde");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const char* const kResponseSlot = SLOT(onResponse(uint, QVariantMap, QDBusMessage));
const char* const kClosedSlot = SLOT(onSessionClosed(QVariantMap, QDBusMessage));

// Request paths end in this token; unique across every instance on the bus connection,
// so two hot keys never listen on each other's requests.
QString nextRequestToken()
{
    static quint64 counter = 0;
    return QStringLiteral("restbeacon_request%1").arg(++counter);
}

QString objectPath(const QVariant& value)
{
    // Portals send the session handle as a string or as an object path.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// Whether a portal's list of shortcuts holds ours with a trigger: a desktop that could not
// give it its key (another program holds it) lists it with an empty trigger description.
bool holds(const QVariant& listed)
{
    const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(listed);
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const PortalShortcut& shortcut) {
        const QVariant trigger = shortcut.properties.value(QStringLiteral("trigger_description"));
        return shortcut.id == PortalQuickConfirmHotKey::kShortcutId &&
               (!trigger.isValid() || !trigger.toString().isEmpty());
    });
}

// Whether an error answer says that a call went unanswered: the portal may still act on it.
bool lapsed(const QDBusError& error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
           error.type() == QDBusError::TimedOut;
}

// Whether an error answer says that the portal has no global shortcuts. GLib names the
// missing interface in an InvalidArgs or UnknownMethod error, Qt in UnknownInterface.
bool namesMissingInterface(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
        return error.message().contains(kInterface);
    default:
        return false;
    }
}
} // namespace

const QString PortalQuickConfirmHotKey::kShortcutId = QStringLiteral("quick-confirm");

// KDE Plasma keeps a shortcut's key under this name from one start to the next, and
// shows it in its shortcut settings. A development build has its own, as it may run
// beside the installed one.
QString PortalQuickConfirmHotKey::sessionToken(bool developmentBuild)
{
    return developmentBuild ? QStringLiteral("restbeacon_dev") : QStringLiteral("restbeacon");
}

PortalQuickConfirmHotKey::PortalQuickConfirmHotKey(QDBusConnection sessionBus, QString sessionToken,
                                                   bool plasma, QObject* parent)
    : QuickConfirmHotKey(parent), m_bus(std::move(sessionBus)), m_sessionToken(std::move(sessionToken)),
      m_registry(new KdeShortcutRegistry(m_bus, kShortcutId, this))
{
    PortalShortcut::registerDBusTypes();
    connect(m_registry, &KdeShortcutRegistry::decided, this, &PortalQuickConfirmHotKey::registryDecided);
    // Qt D-Bus matches a slot's parameters by type name, known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    if (!m_bus.isConnected()) {
        m_portal = Portal::absent;
        return;
    }
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap, QDBusMessage)));
    // Asked about and watched first: by the portal's first answer, the backend's owner is
    // known, and whether the bus could start it.
    if (plasma) {
        QDBusMessage list = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(list), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalQuickConfirmHotKey::backendListed);
        m_backendName = new BusNameOwner(m_bus, kKdeBackend, this);
        connect(m_backendName, &BusNameOwner::ownerChanged, this, &PortalQuickConfirmHotKey::backendChanged);
    }
    m_portalName = new BusNameOwner(m_bus, kService, this);
    connect(m_portalName, &BusNameOwner::ownerChanged, this, &PortalQuickConfirmHotKey::ownerChanged);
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
    m_armed = *wanted;
    m_askedAgainAfterClose = false;
    if (*wanted != m_target) {
        // Not prepared (the shortcut changed during a break): the session may list it, but
        // a bind waits until it is prepared.
        m_target = *wanted;
        m_targetKey = KdeShortcutRegistry::key(keyCode, modifiers);
        m_offered = false;
        m_bindAllowed = false;
    }
    if (const std::optional<HotKeyStatus> status = settled())
        return registrationStatus(*status);
    proceed();
    return HotKeyStatus::pending;
}

void PortalQuickConfirmHotKey::release()
{
    m_armed.clear();
}

HotKeyStatus PortalQuickConfirmHotKey::offer(quint16 keyCode, quint64 modifiers)
{
    const std::optional<QString> wanted = trigger(keyCode, modifiers);
    if (!wanted)
        return HotKeyStatus::refused;
    m_target = *wanted;
    m_targetKey = KdeShortcutRegistry::key(keyCode, modifiers);
    m_offered = true;
    m_bindAllowed = true;
    return retryOffer();
}

void PortalQuickConfirmHotKey::withdrawOffer()
{
    m_offered = false;
    m_bindAllowed = false;
    if (!m_armed.isEmpty())
        return;
    m_target.clear();
    closeSession();
}

// Preparing (outside breaks) is when a question the portal let lapse is asked again, and
// one the registry could not answer.
HotKeyStatus PortalQuickConfirmHotKey::retryOffer()
{
    m_askedAgainAfterClose = false;
    if (m_unanswered) {
        m_unanswered = false;
        if (m_portal == Portal::asking)
            probe();
    }
    if (m_declinedHolderUnknown && m_declined == m_target) {
        forgetDeclined();
        // The session stands; only the registry is asked again.
        if (!m_session.isEmpty() && m_sessionTrigger == m_target && !m_registry->checking())
            checkRegistry(m_checked, m_portalHolds);
    }
    if (const std::optional<HotKeyStatus> status = settled())
        return *status;
    proceed();
    return HotKeyStatus::pending;
}

// Whether the portal, through the answers it has given, already decides the target.
std::optional<HotKeyStatus> PortalQuickConfirmHotKey::settled() const
{
    switch (m_portal) {
    case Portal::notRunning:
        return HotKeyStatus::waiting;
    case Portal::absent:
        return HotKeyStatus::unavailable;
    case Portal::asking:
        return std::nullopt;
    case Portal::offered:
        break;
    }
    if (m_target == m_declined)
        return HotKeyStatus::refused;
    if (!m_session.isEmpty() && m_sessionTrigger == m_target && m_held)
        return HotKeyStatus::registered;
    return std::nullopt;
}

// A registration of the target: while the target is refused, a key that the registry keeps
// for our session in its place still runs the action, and so counts as held.
HotKeyStatus PortalQuickConfirmHotKey::registrationStatus(HotKeyStatus settledStatus) const
{
    const bool keptKeyServes = settledStatus == HotKeyStatus::refused && !m_declinedKeeps.isEmpty() &&
                               !m_session.isEmpty() && m_sessionTrigger == m_target;
    return keptKeyServes ? HotKeyStatus::registered : settledStatus;
}

// Called after every answer from the portal: reports where the target stands, and takes
// the next step towards it.
void PortalQuickConfirmHotKey::advance()
{
    if (m_target.isEmpty())
        return;
    const std::optional<HotKeyStatus> status = settled();
    if (m_offered)
        offerAnswered(status.value_or(HotKeyStatus::pending));
    // A registration whose combination is no longer the target is not held.
    if (!m_armed.isEmpty())
        grabAnswered(m_armed == m_target && status ? registrationStatus(*status) : HotKeyStatus::pending);
    if (!status)
        proceed();
}

void PortalQuickConfirmHotKey::proceed()
{
    if (m_portal != Portal::offered || m_unanswered || m_registry->checking() || awaitingAnswer() ||
        m_target.isEmpty())
        return; // the answer still to come calls advance()
    if (!m_staleSession.isEmpty())
        closeSession(std::exchange(m_staleSession, QString())); // it holds our token's place
    if (!m_session.isEmpty() && m_sessionTrigger != m_target)
        closeSession(); // a session holds what it was made for; another combination needs its own
    if (m_session.isEmpty())
        createSession();
    else if (!m_held && !m_bindTried && m_bindAllowed)
        bind();
}

void PortalQuickConfirmHotKey::probe()
{
    QDBusMessage get = m_portalName->methodCall(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, question = ++m_question](QDBusPendingCallWatcher* call) { probed(call, question); });
}

void PortalQuickConfirmHotKey::probed(QDBusPendingCallWatcher* call, quint64 question)
{
    call->deleteLater();
    if (question != m_question)
        return; // asked of a portal that has gone since
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (reply.isError()) {
        failed(reply.error());
        return;
    }
    m_portal = reply.value().variant().toUInt() == 0 ? Portal::absent : Portal::offered;
    advance();
}

// A portal that went away took our session with it; one that (re)started is asked again,
// as at a start: whatever was asked of the one before, and what it declined, no longer
// counts.
void PortalQuickConfirmHotKey::ownerChanged(const QString& newOwner)
{
    ++m_question;
    for (const QString& path : m_requests.keys())
        forgetRequest(path);
    // The portal's backend may outlive it, and still hold the session it made for us.
    if (!m_session.isEmpty())
        m_sessionLeftBehind = true;
    dropSession();
    m_staleSession.clear();
    forgetDeclined();
    m_unanswered = false;
    m_portal = newOwner.isEmpty() || !backendReady() ? Portal::notRunning : Portal::asking;
    if (m_portal == Portal::asking)
        probe();
    advance();
}

// Plasma's backend went away, or another took its place: the key went with the one before,
// and the new one knows no session of ours. Met as a portal that came back, except that the
// portal itself still holds the session: it is closed once a backend runs (the portal passes
// the call on, and would start one), and so is any session asked for meanwhile.
void PortalQuickConfirmHotKey::backendChanged()
{
    m_backendRan = m_backendRan || !m_backendName->owner().isEmpty();
    if (m_portalName->owner().isEmpty() || m_portal == Portal::absent)
        return; // a portal that (re)starts asks anew; one without global shortcuts needs no backend
    ++m_question;
    for (Request& request : m_requests)
        request.stale = true;
    if (!m_session.isEmpty())
        m_staleSession = m_session;
    dropSession();
    forgetDeclined();
    m_unanswered = false;
    m_portal = backendReady() ? Portal::asking : Portal::notRunning;
    if (m_portal == Portal::asking)
        probe();
    advance();
}

// The names the bus can start. Only a list that names the backend keeps the wait: without
// it, a call of ours could not bring the backend up, and the portal answers as it is.
void PortalQuickConfirmHotKey::backendListed(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QStringList> reply = *call;
    m_backendStartable = !reply.isError() && reply.value().contains(kKdeBackend);
    // Should this come after the portal's owner, a portal left waiting for the backend is asked now.
    if (m_portal == Portal::notRunning && !m_portalName->owner().isEmpty() && backendReady()) {
        m_portal = Portal::asking;
        probe();
        advance();
    }
}

// Whether the backend leaves the portal free to be asked: it runs, or it never ran and the
// bus cannot start it, so that no call of ours waits on it or brings it up.
bool PortalQuickConfirmHotKey::backendReady() const
{
    return !m_backendName || !m_backendName->owner().isEmpty() || !(m_backendStartable || m_backendRan);
}

// Only a portal that names the missing interface lacks global shortcuts; anything else
// (a call that timed out while the desktop was still starting) is asked again later.
void PortalQuickConfirmHotKey::failed(const QDBusError& error)
{
    if (namesMissingInterface(error))
        m_portal = Portal::absent;
    else
        m_unanswered = true;
    advance();
}

// Our unique name as the portal's object paths hold it.
QString PortalQuickConfirmHotKey::senderElement() const
{
    QString sender = m_bus.baseService().mid(1);
    return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString PortalQuickConfirmHotKey::requestPath(const QString& token) const
{
    return QStringLiteral("%1/request/%2/%3").arg(kPath, senderElement(), token);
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

// Whether an answer is still to come that counts, or that may leave a stale session; a lapsed
// request is only watched.
bool PortalQuickConfirmHotKey::awaitingAnswer() const
{
    return std::any_of(m_requests.cbegin(), m_requests.cend(),
                       [](const Request& request) { return !request.lapsed; });
}

PortalShortcut PortalQuickConfirmHotKey::shortcut(const QString& trigger) const
{
    return {kShortcutId,
            {{QStringLiteral("description"), L::pick(QStringLiteral("确认开始休息或已回来"),
                                                     QStringLiteral("Confirm the break or your return"))},
             {QStringLiteral("preferred_trigger"), trigger}}};
}

void PortalQuickConfirmHotKey::createSession()
{
    const QString token = nextRequestToken();
    const QString path = requestPath(token);
    watchRequest(path, {Step::createSession, m_target, m_targetKey, false, m_lateSessionsClosed});
    QDBusMessage call = m_portalName->methodCall(kPath, kInterface, QStringLiteral("CreateSession"));
    call << QVariantMap{
        {QStringLiteral("handle_token"), token},
        {QStringLiteral("session_handle_token"), m_sessionToken},
        {QStringLiteral("shortcuts"), QVariant::fromValue(QList<PortalShortcut>{shortcut(m_target)})}};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path](QDBusPendingCallWatcher* reply) { sent(reply, path); });
}

void PortalQuickConfirmHotKey::bind()
{
    const QString token = nextRequestToken();
    const QString path = requestPath(token);
    watchRequest(path, {Step::bindShortcuts, m_target, m_targetKey});
    QDBusMessage call = m_portalName->methodCall(kPath, kInterface, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session))
         << QVariant::fromValue(QList<PortalShortcut>{shortcut(m_target)}) << QString()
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
        const QDBusError error = reply.error();
        if (request.step == Step::createSession && lapsed(error)) {
            m_requests[expectedPath].lapsed = true;
        } else {
            forgetRequest(expectedPath);
            // A portal may refuse a session whose path another held with an error rather
            // than a Response: asked again, as sessionCreated() does.
            if (request.step == Step::createSession && !namesMissingInterface(error) &&
                placeFreedSince(request)) {
                advance();
                return;
            }
        }
        failed(error);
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
    if (message.service() != m_portalName->owner() || !m_requests.contains(message.path()))
        return;
    const Request request = m_requests.value(message.path());
    forgetRequest(message.path());
    if (request.lapsed) {
        // Made after we stopped waiting, maybe after a session was asked for again: closed,
        // as it would keep the key, and its place under our one token, from the sessions
        // asked for next.
        const QString session = objectPath(results.value(QStringLiteral("session_handle")));
        if (response == 0 && !session.isEmpty()) {
            closeSession(session);
            ++m_lateSessionsClosed;
        }
    } else if (request.stale) {
        const QString session = objectPath(results.value(QStringLiteral("session_handle")));
        if (response == 0 && !session.isEmpty())
            m_staleSession = session;
        advance();
    } else if (request.step == Step::createSession) {
        sessionCreated(response, results, request);
    } else {
        shortcutsBound(response, results, request);
    }
}

void PortalQuickConfirmHotKey::sessionCreated(uint response, const QVariantMap& results,
                                              const Request& request)
{
    const QString session = objectPath(results.value(QStringLiteral("session_handle")));
    if (response != 0 || session.isEmpty()) {
        // Refused as another session held our token's place, which is free now: asked
        // again. Otherwise the desktop will not give this combination a session.
        if (placeFreedSince(request))
            advance();
        else
            settle(request.trigger, false);
        return;
    }
    m_sessionLeftBehind = false;
    m_session = session;
    m_sessionTrigger = request.trigger;
    m_held = false;
    m_bindTried = false;
    m_bus.connect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this, kClosedSlot);
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    if (!listed.isValid()) {
        advance();
        return;
    }
    // This portal takes shortcuts from the session itself, and its answer is final:
    // binding there would only open the desktop's settings. Its answer may be the key it
    // was offered, or the one its registry kept, or none: the registry decides.
    m_bindTried = true;
    checkRegistry(request, holds(listed));
}

// Whether a session the portal refused had its place under our token held by another that
// has gone since: one made too late, which we closed; or one the portal before made, which
// the backend of a portal that came back may still hold: KDE's refuses our first session
// then, and the portal closes the old one as it does. Each is asked again once.
bool PortalQuickConfirmHotKey::placeFreedSince(const Request& request)
{
    if (request.lateSessionsClosed != m_lateSessionsClosed)
        return true;
    return std::exchange(m_sessionLeftBehind, false);
}

void PortalQuickConfirmHotKey::shortcutsBound(uint response, const QVariantMap& results,
                                              const Request& request)
{
    m_bindTried = true;
    bool ours = response == 0;
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    // The desktop lists what it bound; a shortcut the user left out is not ours to use.
    if (ours && listed.isValid())
        ours = holds(listed);
    if (ours)
        checkRegistry(request, true);
    else
        settle(request.trigger, false);
}

// Asked only where the portal answered with the key (KDE Plasma's does), and believed over
// that answer: the registry may have kept the key of an earlier start, or given us none. A
// registry that does not know the session's component leaves the portal's word standing.
void PortalQuickConfirmHotKey::checkRegistry(const Request& request, bool portalHolds)
{
    m_checked = request;
    m_portalHolds = portalHolds;
    m_registry->check(m_session, request.key);
}

void PortalQuickConfirmHotKey::registryDecided(const KdeShortcutRegistry::Verdict& verdict)
{
    switch (verdict.outcome) {
    case KdeShortcutRegistry::Verdict::Outcome::unknown:
        settle(m_checked.trigger, m_portalHolds);
        break;
    case KdeShortcutRegistry::Verdict::Outcome::held:
        settle(m_checked.trigger, true);
        break;
    case KdeShortcutRegistry::Verdict::Outcome::refused:
        settle(m_checked.trigger, false, verdict.keptKey, verdict.takenBy, verdict.holderUnknown);
        break;
    }
}

void PortalQuickConfirmHotKey::settle(const QString& trigger, bool held, const QString& keptKey,
                                      const QString& takenBy, bool holderUnknown)
{
    m_held = held && trigger == m_sessionTrigger;
    if (held && m_declined == trigger) {
        forgetDeclined();
    } else if (!held) {
        m_declined = trigger;
        m_declinedKeeps = keptKey;
        m_declinedTakenBy = takenBy;
        m_declinedHolderUnknown = holderUnknown;
    }
    advance();
}

void PortalQuickConfirmHotKey::forgetDeclined()
{
    m_declined.clear();
    m_declinedKeeps.clear();
    m_declinedTakenBy.clear();
    m_declinedHolderUnknown = false;
}

QString PortalQuickConfirmHotKey::keyKeptInstead() const
{
    return !m_target.isEmpty() && m_target == m_declined ? m_declinedKeeps : QString();
}

QString PortalQuickConfirmHotKey::keyTakenBy() const
{
    return !m_target.isEmpty() && m_target == m_declined ? m_declinedTakenBy : QString();
}

bool PortalQuickConfirmHotKey::keyHolderUnknown() const
{
    return !m_target.isEmpty() && m_target == m_declined && m_declinedHolderUnknown;
}

void PortalQuickConfirmHotKey::onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                                           qulonglong, const QVariantMap&, const QDBusMessage& message)
{
    // The status is registered also while the registry refuses our key and the one it kept
    // for the session serves in its place: that key's presses count.
    if (message.service() != m_portalName->owner() || m_session.isEmpty() || session.path() != m_session ||
        shortcutId != kShortcutId || m_armed != m_sessionTrigger || status() != HotKeyStatus::registered)
        return;

    pressed();
}

void PortalQuickConfirmHotKey::onSessionClosed(const QVariantMap&, const QDBusMessage& message)
{
    if (message.service() != m_portalName->owner() || message.path() != m_session)
        return;
    dropSession();
    // The desktop ended it (its portal backend restarted, say): asked for again, as at a
    // start, and what was declined for it no longer counts. A desktop that closes the new
    // session too is asked again at the next preparation, not over and over.
    forgetDeclined();
    if (m_askedAgainAfterClose)
        m_unanswered = true;
    m_askedAgainAfterClose = true;
    advance();
}

void PortalQuickConfirmHotKey::closeSession()
{
    if (m_session.isEmpty())
        return;
    closeSession(m_session);
    dropSession();
}

void PortalQuickConfirmHotKey::closeSession(const QString& path)
{
    m_bus.send(m_portalName->methodCall(path, kSessionInterface, QStringLiteral("Close")));
}

void PortalQuickConfirmHotKey::dropSession()
{
    if (!m_session.isEmpty())
        m_bus.disconnect(kService, m_session, kSessionInterface, QStringLiteral("Closed"), this, kClosedSlot);
    m_session.clear();
    m_sessionTrigger.clear();
    m_held = false;
    m_bindTried = false;
    m_registry->cancel();
}
