#pragma once

#include "platform/QuickConfirmHotKey.h"

#include <QList>

// Records every grab and release and lets a test press the combination. What the
// desktop answers to a grab is set by the test (registered unless told otherwise).
class FakeQuickConfirmHotKey final : public QuickConfirmHotKey {
    Q_OBJECT

public:
    struct Grab {
        quint16 keyCode = 0;
        quint64 modifiers = 0;
        bool operator==(const Grab&) const = default;
    };

    using QuickConfirmHotKey::QuickConfirmHotKey;
    ~FakeQuickConfirmHotKey() override;

    void setGrabResult(HotKeyStatus status) { m_grabResult = status; }
    void setOfferResult(HotKeyStatus readiness) { m_offerResult = readiness; }
    // The key the desktop keeps for the shortcut in place of the combination asked: named
    // with a refused readiness, and in force, by its name, for a registered grab.
    void setKeyKeptInstead(const QString& key) { m_keyKeptInstead = key; }
    // What holds the key when the desktop refuses the one offered.
    void setKeyTakenBy(const QString& holder) { m_keyTakenBy = holder; }
    // Whether the desktop refuses the key offered as it cannot say what holds it.
    void setKeyHolderUnknown(bool unknown) { m_keyHolderUnknown = unknown; }
    // Answers the current registration later, as a desktop that binds slowly does.
    void answerGrab(HotKeyStatus status) { grabAnswered(status); }
    // Answers the current offer later, as a desktop that binds slowly does.
    void answerOffer(HotKeyStatus readiness) { offerAnswered(readiness); }

    // Queues the action like a real press: it runs on the next turn of the event loop.
    void press();
    // A press whose queued action is delivered before returning.
    void pressAndDeliver();

    const QList<Grab>& grabs() const { return m_grabs; }
    const QList<Grab>& offers() const { return m_offers; }
    int withdrawals() const { return m_withdrawals; }
    int releases() const { return m_releases; }
    // Whether a combination is held right now, and which.
    bool isHeld() const { return m_held; }
    Grab current() const { return m_grabs.isEmpty() ? Grab{} : m_grabs.last(); }

protected:
    HotKeyStatus grab(quint16 keyCode, quint64 modifiers) override;
    void release() override;
    HotKeyStatus offer(quint16 keyCode, quint64 modifiers) override;
    void withdrawOffer() override;
    QString keyKeptInstead() const override { return m_keyKeptInstead; }
    QString keyTakenBy() const override { return m_keyTakenBy; }
    bool keyHolderUnknown() const override { return m_keyHolderUnknown; }

private:
    QList<Grab> m_grabs;
    QList<Grab> m_offers;
    HotKeyStatus m_grabResult = HotKeyStatus::registered;
    HotKeyStatus m_offerResult = HotKeyStatus::registered;
    QString m_keyKeptInstead;
    QString m_keyTakenBy;
    bool m_keyHolderUnknown = false;
    int m_withdrawals = 0;
    int m_releases = 0;
    bool m_held = false;
};
