#include "platform/linux/KdeShortcutRegistry.h"

#include "platform/MacKeyCodes.h"
#include "platform/QuickConfirmHotKey.h"
#include "platform/linux/RegistryKeySequence.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QKeySequence>

#include <algorithm>
#include <optional>

namespace {
const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
// Sets another program's shortcut keys: (as actionId, ai keys). A registry built without
// its older calls has only the newer one, which takes key sequences, (as, a(ai)).
const QString kSetForeignShortcut = QStringLiteral("setForeignShortcut");
const QString kSetForeignShortcutKeys = QStringLiteral("setForeignShortcutKeys");
// Which shortcut holds a key: the older call takes the key as one number, (i), the newer as
// a key sequence, ((ai)); both answer its action id, empty when none holds it.
const QString kAction = QStringLiteral("action");
const QString kActionList = QStringLiteral("actionList");

// The component the KDE portal registers a session's shortcuts under (the session's token,
// for a program without an application id), as the registry names its object: every
// character but ASCII letters and digits becomes "_".
QString componentPath(const QString& session)
{
    QString name = session.section(QLatin1Char('/'), -1);
    for (QChar& ch : name) {
        if (ch.unicode() > 127 || !ch.isLetterOrNumber())
            ch = QLatin1Char('_');
    }
    return QStringLiteral("/component/") + name;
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
struct Entry {
    QStringList actionId; // component id, action id, component name, action name: how the registry names it
    QList<int> activeKeys;
};

// The registry's answer for our shortcut (allShortcutInfos, a(ssssssaiai): action id,
// action name, component id and name, context id and name, active keys, default keys);
// no value when the component does not list it.
std::optional<Entry> entry(const QDBusArgument& infos, const QString& shortcutId)
{
    std::optional<Entry> result;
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
        if (action == shortcutId)
            result = Entry{{component, action, componentName, actionName}, keys};
    }
    infos.endArray();
    return result;
}

// The first key the registry holds for us, named as the app names the recorded key
// (untranslated: KDE's English words), so that the two read alike side by side; empty when
// it holds none (a key another component took is listed as 0).
QString heldKeyText(const QList<int>& activeKeys)
{
    const auto held = std::find_if(activeKeys.cbegin(), activeKeys.cend(), [](int key) { return key != 0; });
    return held == activeKeys.cend() ? QString() : QKeySequence(*held).toString(QKeySequence::PortableText);
}

// What holds a key, by the action id the registry answers: the component's name as KDE's
// settings show it ("KWin"), else its id.
QString holderName(const QStringList& actionId)
{
    const QString name = actionId.value(2);
    return name.isEmpty() ? actionId.constFirst() : name;
}
} // namespace

KdeShortcutRegistry::KdeShortcutRegistry(QDBusConnection bus, QString shortcutId, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_shortcutId(std::move(shortcutId))
{
    RegistryKeySequence::registerDBusTypes();
}

// KDE's portal reads a trigger that way too (Super is Meta there).
int KdeShortcutRegistry::key(quint16 keyCode, quint64 modifiers)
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

void KdeShortcutRegistry::check(const QString& session, int key)
{
    m_componentPath = componentPath(session);
    m_key = key;
    m_keySet = false;
    m_actionId.clear();
    m_keptKey.clear();
    readEntry();
}

void KdeShortcutRegistry::cancel()
{
    ++m_question;
    m_checking = false;
}

void KdeShortcutRegistry::readEntry()
{
    ask(QDBusMessage::createMethodCall(kService, m_componentPath, kComponentInterface,
                                       QStringLiteral("allShortcutInfos")),
        [this](const QDBusMessage& reply) { entryRead(reply); });
}

// A key other than ours is set once, and only where no other component holds it.
void KdeShortcutRegistry::entryRead(const QDBusMessage& reply)
{
    std::optional<Entry> read;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("a(ssssssaiai)"))
        read = entry(qvariant_cast<QDBusArgument>(reply.arguments().constFirst()), m_shortcutId);
    if (!read) {
        decide(Verdict::Outcome::unknown);
    } else if (holdsKey(read->activeKeys, m_key)) {
        decide(Verdict::Outcome::held);
    } else {
        m_keptKey = heldKeyText(read->activeKeys);
        m_actionId = read->actionId;
        // Set already, the registry keeps a key of its own for us and will not change it.
        if (m_keySet || m_key == 0)
            decide(Verdict::Outcome::refused);
        else
            findKeyHolder(kAction);
    }
}

void KdeShortcutRegistry::findKeyHolder(const QString& method)
{
    QDBusMessage question = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    if (method == kAction)
        question << m_key;
    else
        question << QVariant::fromValue(RegistryKeySequence{{m_key}});
    ask(question, [this, method](const QDBusMessage& reply) { keyHolderFound(reply, method); });
}

// A registry that cannot say who holds the key is not asked to set it: the key it keeps
// for us would be lost, should another component hold the new one.
void KdeShortcutRegistry::keyHolderFound(const QDBusMessage& reply, const QString& method)
{
    if (method == kAction && QDBusError(reply).type() == QDBusError::UnknownMethod) {
        findKeyHolder(kActionList);
        return;
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("as")) {
        decide(Verdict::Outcome::refused, QString(), true);
        return;
    }
    const QStringList holder = reply.arguments().constFirst().toStringList();
    if (holder.isEmpty() || holder.constFirst() == m_actionId.constFirst())
        setKey(kSetForeignShortcut);
    else
        decide(Verdict::Outcome::refused, holderName(holder));
}

void KdeShortcutRegistry::setKey(const QString& method)
{
    QDBusMessage change = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    change << m_actionId;
    if (method == kSetForeignShortcut)
        change << QVariant::fromValue(QList<int>{m_key});
    else
        change << QVariant::fromValue(QList<RegistryKeySequence>{{{m_key}}});
    m_keySet = true;
    ask(change, [this, method](const QDBusMessage& reply) { keySet(reply, method); });
}

// Whatever the registry answers, what it holds afterwards decides.
void KdeShortcutRegistry::keySet(const QDBusMessage& reply, const QString& method)
{
    if (method == kSetForeignShortcut && QDBusError(reply).type() == QDBusError::UnknownMethod)
        setKey(kSetForeignShortcutKeys);
    else
        readEntry();
}

void KdeShortcutRegistry::ask(QDBusMessage question, const std::function<void(const QDBusMessage&)>& answered)
{
    question.setAutoStartService(false);
    m_checking = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(question), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, number = ++m_question, answered](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                if (number != m_question)
                    return;
                m_checking = false;
                answered(call->reply());
            });
}

void KdeShortcutRegistry::decide(Verdict::Outcome outcome, const QString& takenBy, bool holderUnknown)
{
    Verdict verdict;
    verdict.outcome = outcome;
    if (outcome == Verdict::Outcome::refused) {
        verdict.keptKey = m_keptKey;
        verdict.takenBy = takenBy;
        verdict.holderUnknown = holderUnknown;
    }
    Q_EMIT decided(verdict);
}
