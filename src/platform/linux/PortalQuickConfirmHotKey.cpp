#include "platform/linux/PortalQuickConfirmHotKey.h"

#include "model/L.h"
#include "platform/MacKeyCodes.h"
#include "platform/linux/BusNameOwner.h"
#include "platform/linux/PortalShortcut.h"
#include "platform/linux/RegistryKeySequence.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QKeySequence>
#include <QStringList>

#include <algorithm>

#include <X11/Xlib.h>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistryService = QStringLiteral("org.kde.kglobalaccel");
const QString kRegistryComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kRegistryPath = QStringLiteral("/kglobalaccel");
const QString kRegistryInterface = QStringLiteral("org.kde.KGlobalAccel");
// Sets another program's shortcut keys: (as actionId, ai keys). A registry built without
// its older calls has only the newer one, which takes key sequences, (as, a(ai)).
const QString kSetForeignShortcut = QStringLiteral("setForeignShortcut");
const QString kSetForeignShortcutKeys = QStringLiteral("setForeignShortcutKeys");
// Which shortcut holds a key: the older call takes the key as one number, (i), the newer as
// a key sequence, ((ai)); both answer its action id, empty when none holds it.
const QString kAction = QStringLiteral("action");
const QString kActionList = QStringLiteral("actionList");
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

// The component the KDE portal registers a session's shortcuts under in kglobalaccel (the
// session's token, for a program without an application id), as the registry names its
// object: every character but ASCII letters and digits becomes "_".
QString registryComponentPath(const QString& session)
{
    QString name = session.section(QLatin1Char('/'), -1);
    for (QChar& ch : name) {
        if (ch.unicode() > 127 || !ch.isLetterOrNumber())
            ch = QLatin1Char('_');
    }
    return QStringLiteral("/component/") + name;
}

// A stored shortcut as the registry names keys: Qt's key code with its modifiers. KDE's
// portal reads the trigger that way (Super is Meta there).
int registryKey(quint16 keyCode, quint64 modifiers)
{
    const std::optional<QKeyCombination> key = MacKeyCodes::qtKey(keyCode);
    if (!key)
        return 0;
    Qt::KeyboardModifiers qtModifiers;
    if (modifiers & QuickConfirmHotKey::kControlBit)
        qtModifiers |= Qt::ControlModifier;
    if (modifiers & QuickConfirmHotKey::kOptionBit)
        qtModifiers |= Qt::AltModifier;
    if (modifiers & QuickConfirmHotKey::kShiftBit)
        qtModifiers |= Qt::ShiftModifier;
    if (modifiers & QuickConfirmHotKey::kCommandBit)
        qtModifiers |= Qt::MetaModifier;
    return QKeyCombination(qtModifiers, key->key()).toCombined();
}

// Whether the registry's active keys hold the one we asked for. The number-pad flag is
// left out: a keypad key's name does not say it, so the registry may or may not keep it.
bool holdsKey(const QList<int>& activeKeys, int wanted)
{
    const auto withoutKeypad = [](int key) { return key & ~int(Qt::KeypadModifier); };
    return wanted != 0 && std::any_of(activeKeys.cbegin(), activeKeys.cend(),
                                      [&](int key) { return withoutKeypad(key) == withoutKeypad(wanted); });
}

// Our shortcut as the registry lists it.
struct RegistryEntry {
    QStringList actionId; // component id, action id, component name, action name: how the registry names it
    QList<int> activeKeys;
};

// The registry's answer for our shortcut (allShortcutInfos, a(ssssssaiai): action id,
// action name, component id and name, context id and name, active keys, default keys);
// no value when the component does not list it.
std::optional<RegistryEntry> registryEntry(const QDBusArgument& infos)
{
    std::optional<RegistryEntry> result;
    infos.beginArray();
    while (!infos.atEnd()) {
        QString action;
        QString actionName;
        QString component;
        QString componentName;
        QString ignored;
        QList<int> keys;
        QList<int> defaultKeys;
        infos.beginStructure();
        infos >> action >> actionName >> component >> componentName >> ignored >> ignored >> keys >>
            defaultKeys;
        infos.endStructure();
        if (action == PortalQuickConfirmHotKey::kShortcutId)
            result = RegistryEntry{{component, action, componentName, actionName}, keys};
    }
    infos.endArray();
    return result;
}

// The first key the registry holds for us, as KDE's own settings write it; empty when it
// holds none (a key another component took is listed as 0).
QString heldKeyText(const QList<int>& activeKeys)
{
    const auto held = std::find_if(activeKeys.cbegin(), activeKeys.cend(), [](int key) { return key != 0; });
    return held == activeKeys.cend() ? QString() : QKeySequence(*held).toString(QKeySequence::NativeText);
}

// What holds a key, by the action id the registry answers: the component's name as KDE's
// settings show it ("KWin"), else its id.
QString holderName(const QStringList& actionId)
{
    const QString name = actionId.value(2);
    return name.isEmpty() ? actionId.constFirst() : name;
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
                                                   QObject* parent)
    : QuickConfirmHotKey(parent), m_bus(std::move(sessionBus)), m_sessionToken(std::move(sessionToken))
{
    PortalShortcut::registerDBusTypes();
    RegistryKeySequence::registerDBusTypes();
    // Qt D-Bus matches a slot's parameters by type name, known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    if (!m_bus.isConnected()) {
        m_portal = Portal::absent;
        return;
    }
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap, QDBusMessage)));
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
    if (*wanted != m_target) {
        // Not prepared (the shortcut changed during a break): the session may list it, but
        // a bind waits until it is prepared.
        m_target = *wanted;
        m_targetKey = registryKey(keyCode, modifiers);
        m_offered = false;
        m_bindAllowed = false;
    }
    if (const std::optional<HotKeyStatus> status = settled())
        return *status;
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
    m_targetKey = registryKey(keyCode, modifiers);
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

// Preparing (outside breaks) is when a question the portal let lapse is asked again.
HotKeyStatus PortalQuickConfirmHotKey::retryOffer()
{
    if (m_unanswered) {
        m_unanswered = false;
        if (m_portal == Portal::asking)
            probe();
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
        grabAnswered(m_armed == m_target ? status.value_or(HotKeyStatus::pending) : HotKeyStatus::pending);
    if (!status)
        proceed();
}

void PortalQuickConfirmHotKey::proceed()
{
    if (m_portal != Portal::offered || m_unanswered || m_checking || awaitingAnswer() || m_target.isEmpty())
        return; // the answer still to come calls advance()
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
// and whatever was asked of the one before no longer counts.
void PortalQuickConfirmHotKey::ownerChanged(const QString& newOwner)
{
    ++m_question;
    for (const QString& path : m_requests.keys())
        forgetRequest(path);
    dropSession();
    m_unanswered = false;
    m_portal = newOwner.isEmpty() ? Portal::notRunning : Portal::asking;
    if (m_portal == Portal::asking)
        probe();
    advance();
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

// Whether an answer that counts is still to come; a lapsed request is only watched.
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
        if (request.step == Step::createSession && lapsed(reply.error()))
            m_requests[expectedPath].lapsed = true;
        else
            forgetRequest(expectedPath);
        failed(reply.error());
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
        // A session made too late held our token's place until it was closed just now: the
        // portal refused this one for that, and is asked again. Otherwise the desktop will
        // not give this combination a session.
        if (request.lateSessionsClosed != m_lateSessionsClosed)
            advance();
        else
            settle(request.trigger, false);
        return;
    }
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

// Asked only while the registry runs (never started for us); a registry that does not
// know the component leaves the portal's word standing. Where it does, the key it holds
// for us decides: it may have kept the key of an earlier start, or given us none.
void PortalQuickConfirmHotKey::checkRegistry(const Request& request, bool portalHolds)
{
    m_check = {request, portalHolds, false, {}};
    readRegistry();
}

void PortalQuickConfirmHotKey::readRegistry()
{
    askRegistry(QDBusMessage::createMethodCall(kRegistryService, registryComponentPath(m_session),
                                               kRegistryComponentInterface,
                                               QStringLiteral("allShortcutInfos")),
                [this](const QDBusMessage& reply) { registryRead(reply); });
}

// KDE's portal leaves the registry's key for a shortcut it knows as it was, whatever we
// prefer: a key other than ours is set there, once, when no other component holds it.
// Setting one that another component holds would leave us no key at all.
void PortalQuickConfirmHotKey::registryRead(const QDBusMessage& reply)
{
    std::optional<RegistryEntry> entry;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("a(ssssssaiai)"))
        entry = registryEntry(qvariant_cast<QDBusArgument>(reply.arguments().constFirst()));
    const Request& request = m_check.request;
    if (!entry) {
        settle(request.trigger, m_check.portalHolds);
    } else if (holdsKey(entry->activeKeys, request.key)) {
        settle(request.trigger, true);
    } else if (m_check.keySet || request.key == 0) {
        // The registry keeps a key of its own for us, and will not change it.
        settle(request.trigger, false, heldKeyText(entry->activeKeys));
    } else {
        m_check.actionId = entry->actionId;
        findKeyHolder(kAction);
    }
}

void PortalQuickConfirmHotKey::findKeyHolder(const QString& method)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(kRegistryService, kRegistryPath, kRegistryInterface, method);
    if (method == kAction)
        ask << m_check.request.key;
    else
        ask << QVariant::fromValue(RegistryKeySequence{{m_check.request.key}});
    askRegistry(ask, [this, method](const QDBusMessage& reply) { keyHolderFound(reply, method); });
}

// A registry that cannot say who holds the key is asked to set it all the same.
void PortalQuickConfirmHotKey::keyHolderFound(const QDBusMessage& reply, const QString& method)
{
    if (method == kAction && QDBusError(reply).type() == QDBusError::UnknownMethod) {
        findKeyHolder(kActionList);
        return;
    }
    QStringList holder;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("as"))
        holder = reply.arguments().constFirst().toStringList();
    if (holder.isEmpty() || holder.constFirst() == m_check.actionId.constFirst())
        setRegistryKey(kSetForeignShortcut);
    else
        settle(m_check.request.trigger, false, QString(), holderName(holder));
}

void PortalQuickConfirmHotKey::setRegistryKey(const QString& method)
{
    QDBusMessage change =
        QDBusMessage::createMethodCall(kRegistryService, kRegistryPath, kRegistryInterface, method);
    change << m_check.actionId;
    if (method == kSetForeignShortcut)
        change << QVariant::fromValue(QList<int>{m_check.request.key});
    else
        change << QVariant::fromValue(QList<RegistryKeySequence>{{{m_check.request.key}}});
    m_check.keySet = true;
    askRegistry(change, [this, method](const QDBusMessage& reply) { registryKeySet(reply, method); });
}

// Whatever the registry answers, what it holds afterwards decides.
void PortalQuickConfirmHotKey::registryKeySet(const QDBusMessage& reply, const QString& method)
{
    if (method == kSetForeignShortcut && QDBusError(reply).type() == QDBusError::UnknownMethod)
        setRegistryKey(kSetForeignShortcutKeys);
    else
        readRegistry();
}

// One question to the registry at a time, never starting it; an answer counts only while
// nothing was asked since and the session it is about is still ours.
void PortalQuickConfirmHotKey::askRegistry(QDBusMessage question,
                                           const std::function<void(const QDBusMessage&)>& answered)
{
    question.setAutoStartService(false);
    m_checking = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, number = ++m_question, answered](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (number != m_question || !m_checking)
                    return;
                m_checking = false;
                answered(call->reply());
            });
}

void PortalQuickConfirmHotKey::settle(const QString& trigger, bool held, const QString& keptKey,
                                      const QString& takenBy)
{
    m_held = held && trigger == m_sessionTrigger;
    if (held && m_declined == trigger) {
        m_declined.clear();
        m_declinedKeeps.clear();
        m_declinedTakenBy.clear();
    } else if (!held) {
        m_declined = trigger;
        m_declinedKeeps = keptKey;
        m_declinedTakenBy = takenBy;
    }
    advance();
}

QString PortalQuickConfirmHotKey::keyKeptInstead() const
{
    return !m_target.isEmpty() && m_target == m_declined ? m_declinedKeeps : QString();
}

QString PortalQuickConfirmHotKey::keyTakenBy() const
{
    return !m_target.isEmpty() && m_target == m_declined ? m_declinedTakenBy : QString();
}

void PortalQuickConfirmHotKey::onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                                           qulonglong, const QVariantMap&, const QDBusMessage& message)
{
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
    // The desktop ended it: what it held is refused until the combination changes.
    m_declined = m_target;
    m_declinedKeeps.clear();
    m_declinedTakenBy.clear();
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
    m_checking = false;
}
