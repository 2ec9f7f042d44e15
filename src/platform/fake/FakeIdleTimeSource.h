#pragma once

#include "platform/IdleTimeSource.h"

// Idle seconds set by the test; both start as "unknown".
class FakeIdleTimeSource final : public IdleTimeSource {
public:
    std::optional<double> secondsSinceLastMouseMove() override;
    std::optional<double> secondsSinceLastKeyPress() override;
    void checkAvailable(std::function<void(bool)> answer) override { answer(m_available); }
    void startWatching() override { ++m_watching; }
    void stopWatching() override { --m_watching; }

    void setMouseIdle(std::optional<double> seconds) { m_mouse = seconds; }
    void setKeyIdle(std::optional<double> seconds) { m_key = seconds; }
    // Both kinds of input at once: the user is active (0) or has been away for `seconds`.
    void setIdle(std::optional<double> seconds);
    // What checkAvailable() answers: a desktop that does not tell idle time at all.
    void setAvailable(bool available) { m_available = available; }

    int queries() const { return m_queries; }
    // Open startWatching() calls: 1 while a break counts down, else 0.
    int watching() const { return m_watching; }

private:
    std::optional<double> m_mouse;
    std::optional<double> m_key;
    int m_queries = 0;
    int m_watching = 0;
    bool m_available = true;
};
