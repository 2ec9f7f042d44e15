#pragma once

#include "model/Clock.h"

#include <QDateTime>

#include <chrono>
#include <optional>

class AppState;
class IdleTimeSource;

// The break countdown: once a second it takes one second off the break unless the user
// is still working at the keyboard or mouse, writes the remaining seconds and the
// activity warning into the state, and ends the break at zero. Activity does not count
// during the first 4 s after the start (the user is still reaching for the card) nor
// within 3 s of a click on the skip button (the click itself moves the mouse). Input is
// watched only while the count runs.
class BreakCountdown final {
public:
    static constexpr auto kTickInterval = std::chrono::seconds(1);
    static constexpr auto kStartGrace = std::chrono::seconds(4);
    static constexpr auto kSkipClickGrace = std::chrono::seconds(3);
    // Input within this many seconds counts as the user being active.
    static constexpr double kActiveIdleSeconds = 3.0;

    BreakCountdown(Clock& clock, IdleTimeSource& idleTime, AppState& state);
    ~BreakCountdown();

    BreakCountdown(const BreakCountdown&) = delete;
    BreakCountdown& operator=(const BreakCountdown&) = delete;

    // Seconds left; ends at -1 when a countdown is started at 0.
    qint64 remaining() const { return m_remaining; }
    void setRemaining(qint64 seconds) { m_remaining = seconds; }
    // Starts (or restarts) the count from remaining(); the first tick comes 1 s later.
    void startMonitoring();
    // Stops counting; remaining() keeps its value, so a later startMonitoring() resumes.
    void stop();
    bool isRunning() const { return m_timer != 0; }
    std::optional<QDateTime> monitorStartTime() const { return m_monitorStartTime; }

private:
    void monitorTick();
    bool userIsActive(const QDateTime& now) const;

    Clock& m_clock;
    IdleTimeSource& m_idleTime;
    AppState& m_state;
    Clock::TimerId m_timer = 0;
    qint64 m_remaining = 0;
    std::optional<QDateTime> m_monitorStartTime;
};
