#pragma once

#include "platform/IdleTimeSource.h"

// Idle seconds set by the test; both start as "unknown".
class FakeIdleTimeSource final : public IdleTimeSource {
public:
    std::optional<double> secondsSinceLastMouseMove() override;
    std::optional<double> secondsSinceLastKeyPress() override;

    void setMouseIdle(std::optional<double> seconds) { m_mouse = seconds; }
    void setKeyIdle(std::optional<double> seconds) { m_key = seconds; }
    // Both kinds of input at once: the user is active (0) or has been away for `seconds`.
    void setIdle(std::optional<double> seconds);

    int queries() const { return m_queries; }

private:
    std::optional<double> m_mouse;
    std::optional<double> m_key;
    int m_queries = 0;
};
