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
    setStatus(grab(keyCode, modifiers & kModifierBits));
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

void QuickConfirmHotKey::setStatus(HotKeyStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}
