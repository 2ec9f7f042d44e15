#pragma once

#include "platform/LoginItem.h"

// A login item whose answers the test sets. A successful register enables it (or leaves
// it waiting for approval when told so); a successful unregister clears it.
class FakeLoginItem final : public LoginItem {
public:
    LoginItemStatus status() const override { return m_status; }
    Result registerItem() override;
    Result unregister() override;

    void setStatus(LoginItemStatus status) { m_status = status; }
    void setRequiresApproval(bool approvalNeeded) { m_requiresApproval = approvalNeeded; }
    // The next calls fail with this description (empty: they succeed).
    void setFailure(const QString& description) { m_failure = description; }

    int registerCalls() const { return m_registerCalls; }
    int unregisterCalls() const { return m_unregisterCalls; }

private:
    LoginItemStatus m_status = LoginItemStatus::notRegistered;
    QString m_failure;
    bool m_requiresApproval = false;
    int m_registerCalls = 0;
    int m_unregisterCalls = 0;
};
