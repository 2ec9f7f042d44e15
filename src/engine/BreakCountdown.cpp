/*
 * Runs the break countdown on a repeating one-second clock timer. startMonitoring arms the timer
 * and turns on input watching. Each tick asks userIsActive whether to hold the count, publishes
 * the remaining seconds and the warning to the state, and at zero stops and calls onBreakDone. The
 * timer and input watching start and stop together, keyed on m_timer being nonzero.
 */
#include "engine/BreakCountdown.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "platform/IdleTimeSource.h"

#include <algorithm>

BreakCountdown::BreakCountdown(Clock& clock, IdleTimeSource& idleTime, AppState& state)
    : m_clock(clock), m_idleTime(idleTime), m_state(state)
{
}

BreakCountdown::~BreakCountdown()
{
    stop();
}

void BreakCountdown::startMonitoring()
{
    m_monitorStartTime = m_clock.now();
    // On a restart only the timer is replaced, because watching is already on and must not be
    // started twice.
    if (m_timer != 0)
        m_clock.cancel(m_timer);
    else
        m_idleTime.startWatching();
    m_timer = m_clock.scheduleRepeating(kTickInterval, [this] { monitorTick(); });
}

void BreakCountdown::stop()
{
    if (m_timer == 0)
        return;
    m_clock.cancel(m_timer);
    m_timer = 0;
    m_idleTime.stopWatching();
}

bool BreakCountdown::userIsActive(const QDateTime& now) const
{
    if (m_remaining < 1)
        return false;
    if (m_monitorStartTime &&
        m_monitorStartTime->msecsTo(now) < std::chrono::milliseconds(kStartGrace).count())
        return false;
    const auto lastSkip = m_state.lastSkipClickTime();
    if (lastSkip && lastSkip->msecsTo(now) < std::chrono::milliseconds(kSkipClickGrace).count())
        return false;
    // An input kind the desktop does not report counts as idle, so a break still ends.
    const auto mouse = m_idleTime.secondsSinceLastMouseMove();
    const auto key = m_idleTime.secondsSinceLastKeyPress();
    if (!mouse && !key)
        return false;
    // When one reading is missing, the other stands for both; for example, mouse 5 s with no key
    // reading gives 5, which counts as idle.
    const double idle = std::min(mouse.value_or(key.value_or(0)), key.value_or(mouse.value_or(0)));
    return idle < kActiveIdleSeconds;
}

void BreakCountdown::monitorTick()
{
    if (userIsActive(m_clock.now())) {
        m_state.setBreakWarning(L::pick(QStringLiteral("检测到操作，倒计时已暂停"),
                                        QStringLiteral("Activity detected, countdown paused")));
        m_state.playBreakDetectSound();
    } else {
        m_state.setBreakWarning(QString());
        --m_remaining;
    }
    // Clamped so that a countdown started at 0, which reaches -1, still shows 0.
    m_state.setRemainingSeconds(std::max<qint64>(m_remaining, 0));
    if (m_remaining <= 0) {
        stop();
        m_state.onBreakDone();
    }
}
