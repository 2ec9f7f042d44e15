#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusMessage;

// KDE's shortcut registry (kglobalaccel), asked about the one shortcut that KDE Plasma's
// portal registered for a session of ours, under a component named by the session's token.
// The registry, not the portal's answer, says which key is really active: the portal echoes
// the key it was offered even where the registry gave it none, and leaves the key of a
// shortcut the component already knows as it was, whatever we prefer.
//
// A check reads our shortcut's active keys. A key other than the one asked for is set in
// the registry (setForeignShortcut, or setForeignShortcutKeys where only the newer calls are
// built) and read back, but only once the registry said that no other component holds it
// (action, or the newer actionList): setting a key that another component holds would
// leave us no key at all, and so would setting one where the registry cannot say who holds
// it. A refusal names the key the registry keeps for us meanwhile, and what holds the key
// asked for, or that the registry could not say.
//
// The registry is never started for us, and asked one question at a time; an answer counts
// only while nothing was asked since and the check was not cancelled.
class KdeShortcutRegistry final : public QObject {
    Q_OBJECT

public:
    // What the registry decides about the key asked for.
    struct Verdict {
        enum class Outcome {
            unknown, // the registry does not list our shortcut: what the portal said stands
            held,    // our shortcut's active key is the one asked for
            refused, // it is not, and will not be
        };
        Outcome outcome = Outcome::unknown;
        // With refused: the key the registry keeps for us instead, as KDE writes it; empty
        // when none.
        QString keptKey;
        // With refused: what holds the key asked for, as KDE names it; empty when unknown.
        QString takenBy;
        // With refused: the registry could not say whether anything holds the key asked for,
        // so it was not asked to set it.
        bool holderUnknown = false;
    };

    KdeShortcutRegistry(QDBusConnection bus, QString shortcutId, QObject* parent = nullptr);

    // A stored key code and modifier bits as the registry names keys (a Qt key combination,
    // Super as Meta); 0 for key codes without a known key.
    static int key(quint16 keyCode, quint64 modifiers);

    // Asks whether our shortcut in the component made for the portal session `session` has
    // `key` (as key() gives it) as its active key, setting it where it may. Replaces a check
    // under way; the answer comes through decided().
    void check(const QString& session, int key);
    // Drops the check under way: none of its answers count any more.
    void cancel();
    bool checking() const { return m_checking; }

Q_SIGNALS:
    void decided(const KdeShortcutRegistry::Verdict& verdict);

private:
    void readEntry();
    void entryRead(const QDBusMessage& reply);
    void findKeyHolder(const QString& method);
    void keyHolderFound(const QDBusMessage& reply, const QString& method);
    void setKey(const QString& method);
    void keySet(const QDBusMessage& reply, const QString& method);
    void ask(QDBusMessage question, const std::function<void(const QDBusMessage&)>& answered);
    void decide(Verdict::Outcome outcome, const QString& takenBy = QString(), bool holderUnknown = false);

    QDBusConnection m_bus;
    QString m_shortcutId;
    quint64 m_question = 0;  // numbers the questions; answers to older ones are stale
    bool m_checking = false; // a check is under way
    QString m_componentPath; // the registry's object for the session's component
    int m_key = 0;           // the key asked for
    bool m_keySet = false;   // the registry was asked to set it
    QStringList m_actionId;  // our shortcut as the registry names it
    QString m_keptKey;       // the key the registry held for us when last read; empty when none
};
