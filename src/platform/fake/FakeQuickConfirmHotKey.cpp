/*
 * Grabs and offers are recorded with key and modifiers and answered with the preset status; a grab
 * counts as held only when that status is registered.
 */
#include "platform/fake/FakeQuickConfirmHotKey.h"

#include <QCoreApplication>
#include <QEvent>

FakeQuickConfirmHotKey::~FakeQuickConfirmHotKey() = default;

void FakeQuickConfirmHotKey::press()
{
    pressed();
}

void FakeQuickConfirmHotKey::pressAndDeliver()
{
    pressed();
    // Delivers the meta-calls queued for this object, so the press's queued action has run before
    // returning.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

HotKeyStatus FakeQuickConfirmHotKey::grab(quint16 keyCode, quint64 modifiers)
{
    m_grabs.append({keyCode, modifiers});
    m_held = m_grabResult == HotKeyStatus::registered;
    return m_grabResult;
}

void FakeQuickConfirmHotKey::release()
{
    ++m_releases;
    m_held = false;
}

HotKeyStatus FakeQuickConfirmHotKey::offer(quint16 keyCode, quint64 modifiers)
{
    m_offers.append({keyCode, modifiers});
    return m_offerResult;
}

void FakeQuickConfirmHotKey::withdrawOffer()
{
    ++m_withdrawals;
}
