/*
 * Each call is counted even when it fails; a non-empty failure text returns before the status is
 * touched, so the status stays as it was.
 */
#include "platform/fake/FakeLoginItem.h"

LoginItem::Result FakeLoginItem::registerItem()
{
    ++m_registerCalls;
    if (!m_failure.isEmpty())
        return {false, m_failure};
    m_status = m_requiresApproval ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
    return {};
}

LoginItem::Result FakeLoginItem::unregister()
{
    ++m_unregisterCalls;
    if (!m_failure.isEmpty())
        return {false, m_failure};
    m_status = LoginItemStatus::notRegistered;
    return {};
}
