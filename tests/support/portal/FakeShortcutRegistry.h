#pragma once

#include "RegistryShortcutInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// KDE's shortcut registry (kglobalaccel) as Plasma's portal and KDE's own settings use it.
// Each component at /component/<name> lists its one shortcut with its active and default
// keys, and keeps them from one session to the next, and across starts. A key belongs to
// one component at most: a key another component holds is never made active.
// At /kglobalaccel a program finds which shortcut holds a key (action, and the newer
// actionList), and sets another program's keys (setForeignShortcut, and the newer
// setForeignShortcutKeys) by its action id: component id, action id, component name,
// action name; a key another component holds is dropped then, and listed as 0.
class FakeShortcutRegistry : public QDBusVirtualObject {
public:
    static const QString kService;
    static const QString kComponentName; // the friendly name of a component a session made
    static const QString kActionName;

    bool keepsKeys = false;         // leaves a shortcut's keys as they are when asked to set them
    bool onlyKeySequences = false;  // built without its older calls: only the newer ones answer
    bool cannotFindHolders = false; // answers action and actionList with an error
    bool holdsQuestions = false;    // answers nothing until releaseQuestions()
    QList<QStringList> keysSet;     // the action ids of the calls that set keys

    // A portal trigger as the registry names its key; the few keys the tests use.
    static int key(const QString& trigger);

    // Registers the registry on the session bus, or on the bus at `address`, on a connection
    // of its own by this name.
    bool start(const QString& connectionName, const QString& address = QString());

    // Another component (another program, or the desktop itself) takes a trigger's key.
    void hold(const QString& component, const QString& componentName, const QString& trigger);
    // It lets its key go.
    void letGo(const QString& component);
    // Whether a component lists the shortcut.
    bool knows(const QString& component, const QString& action) const;
    // A shortcut a session lists for the first time, as Plasma's portal registers it: it
    // gets the key of its preferred trigger unless another component holds that key.
    void add(const QString& component, const QString& action, const QString& trigger);
    // A component's active keys.
    QList<int> keys(const QString& component) const;
    QStringList components() const;
    // The questions held back, then answers them, in the order they came.
    qsizetype questionsHeld() const { return m_held.size(); }
    void releaseQuestions();

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool setKeys(const QDBusMessage& message, const QDBusConnection& connection);
    bool findHolder(const QDBusMessage& message, const QDBusConnection& connection);
    bool answersOnlyNewerCalls(const QDBusMessage& message, const QDBusConnection& connection) const;
    // The component whose active keys hold the key, other than `asking`; empty when none.
    QString holder(int key, const QString& asking = QString()) const;

    QHash<QString, RegistryShortcutInfo> m_components; // by component id
    QList<std::pair<QDBusMessage, QDBusConnection>> m_held;
};
