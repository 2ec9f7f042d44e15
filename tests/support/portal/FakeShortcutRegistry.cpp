/*
 * Acts as the desktop's shortcut registry through one virtual object that serves /kglobalaccel and
 * every path under /component. m_components maps each component id to its single
 * RegistryShortcutInfo. hold, add, letGo and setKeys change its active keys, and holder finds
 * which other component has a key active. handleMessage sends registry-path calls to setKeys and
 * then findHolder, and component-path calls to allShortcutInfos. While holdsQuestions is set,
 * every incoming message is queued in m_held, and releaseQuestions replays the queue in arrival
 * order.
 */
#include "FakeShortcutRegistry.h"

#include "platform/linux/RegistryKeySequence.h"

#include <QDBusConnection>
#include <QDBusMessage>

const QString FakeShortcutRegistry::kService = QStringLiteral("org.kde.kglobalaccel");
const QString FakeShortcutRegistry::kComponentName = QStringLiteral("Restbeacon");
const QString FakeShortcutRegistry::kActionName = QStringLiteral("Confirm");

namespace {
const QString kComponentPrefix = QStringLiteral("/component/");
const QString kRegistryPath = QStringLiteral("/kglobalaccel");
} // namespace

// Splits the trigger at '+', maps the last part to a key and ORs in each modifier; names not in
// the tables map to 0, so "CTRL+SHIFT+a" gives Qt::Key_A | Qt::SHIFT | Qt::CTRL, and an empty
// trigger gives 0.
int FakeShortcutRegistry::key(const QString& trigger)
{
    static const QHash<QString, int> modifiers{{QStringLiteral("CTRL"), Qt::CTRL},
                                               {QStringLiteral("ALT"), Qt::ALT},
                                               {QStringLiteral("SHIFT"), Qt::SHIFT},
                                               {QStringLiteral("LOGO"), Qt::META}};
    static const QHash<QString, int> keys{
        {QStringLiteral("Return"), Qt::Key_Return}, {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("a"), Qt::Key_A},           {QStringLiteral("b"), Qt::Key_B},
        {QStringLiteral("d"), Qt::Key_D},           {QStringLiteral("q"), Qt::Key_Q}};
    QStringList parts = trigger.split(QLatin1Char('+'));
    int result = keys.value(parts.takeLast());
    for (const QString& modifier : parts)
        result |= modifiers.value(modifier);
    return result;
}

bool FakeShortcutRegistry::start(const QString& connectionName, const QString& address)
{
    // Both custom types must be known to Qt D-Bus before messages that carry them are marshalled
    // or cast.
    RegistryShortcutInfo::registerDBusTypes();
    RegistryKeySequence::registerDBusTypes();
    QDBusConnection bus = address.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)
                              : QDBusConnection::connectToBus(address, connectionName);
    // SubPath lets one object answer every /component/<id>. The && chain stops at the first failed
    // registration and returns false.
    return bus.registerVirtualObject(QStringLiteral("/component"), this, QDBusConnection::SubPath) &&
           bus.registerVirtualObject(kRegistryPath, this) && bus.registerService(kService);
}

void FakeShortcutRegistry::hold(const QString& component, const QString& componentName,
                                const QString& trigger)
{
    // The held key becomes both the active and the default keys, and any earlier entry under that
    // id is replaced.
    const QList<int> held{key(trigger)};
    m_components.insert(component,
                        {QStringLiteral("held"), QStringLiteral("Held"), component, componentName,
                         QStringLiteral("default"), QStringLiteral("Default Context"), held, held});
}

void FakeShortcutRegistry::letGo(const QString& component)
{
    // operator[] inserts an empty entry for an unknown component, so letGo on one adds it with no
    // keys.
    m_components[component].keys.clear();
}

bool FakeShortcutRegistry::knows(const QString& component, const QString& action) const
{
    return m_components.value(component).action == action;
}

void FakeShortcutRegistry::add(const QString& component, const QString& action, const QString& trigger)
{
    const QList<int> preferred{key(trigger)};
    // The preferred key is made active only when no other component holds it, and the default keys
    // keep it either way. If another component holds Ctrl+Q, adding with "CTRL+q" gives empty keys
    // and defaultKeys holding that key.
    m_components.insert(component,
                        {action, kActionName, component, kComponentName, QStringLiteral("default"),
                         QStringLiteral("Default Context"),
                         holder(preferred.constFirst()).isEmpty() ? preferred : QList<int>(), preferred});
}

QList<int> FakeShortcutRegistry::keys(const QString& component) const
{
    return m_components.value(component).keys;
}

QStringList FakeShortcutRegistry::components() const
{
    return m_components.keys();
}

void FakeShortcutRegistry::releaseQuestions()
{
    holdsQuestions = false;
    // The queue is swapped out and the flag cleared before replaying, so the replayed messages are
    // answered rather than queued again.
    const auto held = std::exchange(m_held, {});
    for (const auto& [message, connection] : held)
        handleMessage(message, connection);
}

bool FakeShortcutRegistry::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Returning true claims the message, so Qt sends no reply of its own while it waits.
    if (holdsQuestions) {
        m_held.append({message, connection});
        return true;
    }
    // A registry-path message that setKeys does not match falls through to findHolder. false from
    // both leaves it unanswered here, as an unknown method.
    if (message.path() == kRegistryPath)
        return setKeys(message, connection) || findHolder(message, connection);
    // The component id is the path after /component/. Only allShortcutInfos on a known component
    // is answered, with a one-element list.
    const QString component = message.path().mid(kComponentPrefix.size());
    if (message.interface() != QStringLiteral("org.kde.kglobalaccel.Component") ||
        message.member() != QStringLiteral("allShortcutInfos") || !m_components.contains(component))
        return false;
    connection.send(
        message.createReply(QVariant::fromValue(QList<RegistryShortcutInfo>{m_components.value(component)})));
    return true;
}

// A registry built without its older calls knows them no more than any unknown method.
bool FakeShortcutRegistry::answersOnlyNewerCalls(const QDBusMessage& message,
                                                 const QDBusConnection& connection) const
{
    // Only in onlyKeySequences mode are the older calls refused, and with the same UnknownMethod
    // error an unknown method gets.
    if (!onlyKeySequences)
        return false;
    connection.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("No such method '%1' in interface 'org.kde.KGlobalAccel'").arg(message.member())));
    return true;
}

bool FakeShortcutRegistry::setKeys(const QDBusMessage& message, const QDBusConnection& connection)
{
    QList<int> keys;
    // The method name and signature must both match, so a call with other argument types does not
    // count as a key set.
    if (message.member() == QStringLiteral("setForeignShortcut") &&
        message.signature() == QStringLiteral("asai")) {
        if (answersOnlyNewerCalls(message, connection))
            return true;
        keys = qdbus_cast<QList<int>>(message.arguments().at(1));
    } else if (message.member() == QStringLiteral("setForeignShortcutKeys") &&
               message.signature() == QStringLiteral("asa(ai)")) {
        for (const RegistryKeySequence& sequence :
             qdbus_cast<QList<RegistryKeySequence>>(message.arguments().at(1)))
            keys << sequence.keys.value(0);
    } else {
        return false;
    }
    // The first argument is the four-part action id, and it is recorded in keysSet whether or not
    // any keys change.
    const QStringList actionId = message.arguments().at(0).toStringList();
    keysSet << actionId;
    // Looks up by the id's first part. Keys change only when keepsKeys is false and all four parts
    // match the stored shortcut, and a key another component holds is stored as 0: setting [A, B]
    // while another component holds B gives [A, 0].
    const auto shortcut = m_components.find(actionId.value(0));
    // An action it does not know is left alone, without a word.
    if (!keepsKeys && shortcut != m_components.end() &&
        actionId == QStringList{shortcut->component, shortcut->action, shortcut->componentName,
                                shortcut->actionName}) {
        shortcut->keys.clear();
        for (int key : keys)
            shortcut->keys << (holder(key, shortcut->component).isEmpty() ? key : 0);
    }
    // Each matching call gets an empty success reply, even when nothing changed.
    connection.send(message.createReply());
    return true;
}

bool FakeShortcutRegistry::findHolder(const QDBusMessage& message, const QDBusConnection& connection)
{
    int key = 0;
    if (message.member() == QStringLiteral("action") && message.signature() == QStringLiteral("i")) {
        if (answersOnlyNewerCalls(message, connection))
            return true;
        key = message.arguments().at(0).toInt();
    } else if (message.member() == QStringLiteral("actionList") &&
               message.signature() == QStringLiteral("(ai)")) {
        // Only the first key of the sequence is looked up.
        key = qdbus_cast<RegistryKeySequence>(message.arguments().at(0)).keys.value(0);
    } else {
        return false;
    }
    if (cannotFindHolders) {
        connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("The registry is busy")));
        return true;
    }
    // An empty list is the answer when no component holds the key, which includes a key of 0.
    QStringList actionId;
    if (const QString component = holder(key); !component.isEmpty()) {
        const RegistryShortcutInfo shortcut = m_components.value(component);
        actionId = {shortcut.component, shortcut.action, shortcut.componentName, shortcut.actionName};
    }
    connection.send(message.createReply(actionId));
    return true;
}

QString FakeShortcutRegistry::holder(int key, const QString& asking) const
{
    for (auto it = m_components.cbegin(); it != m_components.cend(); ++it) {
        // Key 0 never has a holder, and the asking component is skipped, so a component's own keys
        // never count as held against it.
        if (it.key() != asking && key != 0 && it->keys.contains(key))
            return it.key();
    }
    return {};
}
