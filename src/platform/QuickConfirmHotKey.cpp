#include "platform/QuickConfirmHotKey.h"

#include <QMetaObject>

QuickConfirmHotKey::QuickConfirmHotKey(QObject* parent) : QObject(parent) {}

// Backends give their grab back in their own destructor; by now only the action is left.
QuickConfirmHotKey::~QuickConfirmHotKey() = default;

void QuickConfirmHotKey::registerHotKey(quint16 keyCode, quint64 modifiers, Action action)
{
    unregister();
    m_action = std::move(action);
    m_grabbed = true;
    m_grabbedCombination = {keyCode, modifiers & kModifierBits};
    if (m_prepared && !(*m_prepared == m_grabbedCombination)) {
        // Changed while it could not be prepared (during a break): what was prepared no
        // longer stands, and the next prepare() offers the new one.
        m_prepared.reset();
        setReadiness(HotKeyStatus::idle);
    }
    setStatus(grab(keyCode, modifiers & kModifierBits));
}

void QuickConfirmHotKey::prepare(quint16 keyCode, quint64 modifiers)
{
    const Combination combination{keyCode, modifiers & kModifierBits};
    if (m_prepared == combination) {
        // Still unanswered, or refused only as the desktop could not say what holds the key
        // (a busy registry): asked again.
        if (m_readiness == HotKeyStatus::pending || (m_readiness == HotKeyStatus::refused && m_holderUnknown))
            setReadiness(retryOffer());
        return;
    }
    if (m_prepared)
        withdrawOffer();
    m_prepared = combination;
    setReadiness(offer(combination.keyCode, combination.modifiers));
}

void QuickConfirmHotKey::withdraw()
{
    if (m_prepared) {
        withdrawOffer();
        m_prepared.reset();
    }
    setReadiness(HotKeyStatus::idle);
}

void QuickConfirmHotKey::unregister()
{
    if (m_grabbed) {
        release();
        m_grabbed = false;
    }
    m_action = nullptr;
    setStatus(HotKeyStatus::idle);
}

void QuickConfirmHotKey::pressed()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A copy: the action may unregister, which clears m_action while it runs.
            const Action action = m_action;
            if (action)
                action();
        },
        Qt::QueuedConnection);
}

void QuickConfirmHotKey::grabAnswered(HotKeyStatus status)
{
    if (m_grabbed)
        setStatus(status);
}

void QuickConfirmHotKey::offerAnswered(HotKeyStatus readiness)
{
    if (m_prepared)
        setReadiness(readiness);
}

void QuickConfirmHotKey::setStatus(HotKeyStatus status)
{
    // A refusal that only the registration met (another program took the key since) is
    // the prepared combination's answer too.
    if ((status == HotKeyStatus::refused || status == HotKeyStatus::unavailable) && m_grabbed &&
        m_prepared == m_grabbedCombination)
        setReadiness(status);
    const QString keptKey = status == HotKeyStatus::registered ? keyKeptInstead() : QString();
    if (m_status == status && m_keptKeyInForce == keptKey)
        return;
    m_status = status;
    m_keptKeyInForce = keptKey;
    Q_EMIT statusChanged(status);
}

void QuickConfirmHotKey::setReadiness(HotKeyStatus readiness)
{
    const bool refused = readiness == HotKeyStatus::refused;
    const QString keptKey = refused ? keyKeptInstead() : QString();
    const QString takenBy = refused ? keyTakenBy() : QString();
    const bool holderUnknown = refused && keyHolderUnknown();
    if (m_readiness == readiness && m_keptKey == keptKey && m_takenBy == takenBy &&
        m_holderUnknown == holderUnknown)
        return;
    m_readiness = readiness;
    m_keptKey = keptKey;
    m_takenBy = takenBy;
    m_holderUnknown = holderUnknown;
    Q_EMIT readinessChanged(readiness);
}
