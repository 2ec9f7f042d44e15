/*
 * One eased value per Motion: animateTo either jumps through setValue or builds a
 * QVariantAnimation whose frames land in onAnimationValue. Under a ClockOverride the animation is
 * never started; a clock timer calls stepFromClock, which sets its time and ends the move. stop
 * tears down either driver before every new move or jump and on destruction.
 */
#include "widgets/Motion.h"

#include "model/Clock.h"

#include <QApplication>
#include <QStyle>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace std::chrono_literals;

namespace {
bool g_desktopAnimationsEnabled = true;
Clock* g_clock = nullptr;
constexpr auto kClockFrame = 16ms;
} // namespace

const Motion::Spec Motion::pageChange{250ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::crossFade{150ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::barTap{120ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::hoverFade{150ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::markIn{200ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::markOut{300ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::rowExpand{200ms, QEasingCurve::InOutQuad};
const Motion::Spec Motion::cardHover{150ms, QEasingCurve::OutCubic};

Motion::Spec Motion::platformDefault()
{
    const int ms = QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration);
    // A style that reports no positive duration falls back to 250 ms.
    return {std::chrono::milliseconds(ms > 0 ? ms : 250), QEasingCurve::InOutQuad};
}

Motion::Motion(QWidget* owner, Spec spec, double initialValue)
    : QObject(owner), m_owner(owner), m_spec(spec), m_value(initialValue), m_target(initialValue)
{
}

Motion::~Motion()
{
    stop();
}

bool Motion::isRunning() const
{
    return m_animation != nullptr;
}

void Motion::animateTo(double target)
{
    animateTo(target, m_spec);
}

void Motion::animateTo(double target, Spec spec)
{
    // Same target while already moving there, or already at it: nothing restarts and no finished
    // is emitted.
    if (target == m_target && (isRunning() || m_value == target))
        return;
    const bool visible = m_owner->window()->isVisible();
    // The instant path still emits finished, so a listener sees the end of every move, instant or
    // not.
    if (!animationsEnabled() || !visible || spec.duration <= 0ms || m_value == target) {
        setValue(target);
        Q_EMIT finished();
        return;
    }
    stop();
    m_target = target;
    auto* animation = new QVariantAnimation(this);
    // A move that turns around covers only the distance left, at the same pace.
    const double distance = std::clamp(std::abs(target - m_value), 0.0, 1.0);
    // A 250 ms move from 0 to 1 turned back to 0 at 0.3 covers 0.3 and takes 75 ms; a distance
    // above 1 is clamped to the full duration, and max keeps at least 1 ms.
    animation->setDuration(
        std::max(1, static_cast<int>(spec.duration.count() * (distance > 0 ? distance : 1.0))));
    animation->setEasingCurve(spec.curve);
    animation->setStartValue(m_value);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, &Motion::onAnimationValue);
    m_animation = animation;
    if (g_clock) {
        m_clock = g_clock;
        m_clockStartMs = m_clock->monotonicMs();
        // Every 16 ms the clock drives the frame; the animation itself is never started.
        m_clockTimer = m_clock->scheduleRepeating(kClockFrame, [this] { stepFromClock(); });
        return;
    }
    connect(animation, &QVariantAnimation::finished, this, [this] {
        stop();
        setValue(m_target);
        Q_EMIT finished();
    });
    animation->start();
}

void Motion::setValue(double value)
{
    stop();
    m_target = value;
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

bool Motion::animationsEnabled()
{
    return g_desktopAnimationsEnabled && QApplication::style()->styleHint(QStyle::SH_Widget_Animate) != 0;
}

void Motion::setDesktopAnimationsEnabled(bool enabled)
{
    g_desktopAnimationsEnabled = enabled;
}

Motion::ClockOverride::ClockOverride(Clock& clock) : m_previous(std::exchange(g_clock, &clock)) {}

Motion::ClockOverride::~ClockOverride()
{
    g_clock = m_previous;
}

void Motion::onAnimationValue(const QVariant& value)
{
    const double next = value.toDouble();
    if (next == m_value)
        return;
    m_value = next;
    Q_EMIT valueChanged(m_value);
}

void Motion::stop()
{
    if (m_clock)
        m_clock->cancel(m_clockTimer);
    m_clock = nullptr;
    m_clockTimer = 0;
    if (m_animation) {
        QVariantAnimation* animation = m_animation;
        m_animation = nullptr;
        // Disconnecting first keeps stop from sending a last value or finished, and deleteLater
        // spares an animation whose own finished signal may be running this.
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
}

void Motion::stepFromClock()
{
    if (!m_animation)
        return;
    const qint64 elapsed = m_clock->monotonicMs() - m_clockStartMs;
    // Past the duration the move ends on the exact target: with frames every 16 ms, a 75 ms move
    // ends on the frame at 80 ms.
    if (elapsed >= m_animation->duration()) {
        stop();
        setValue(m_target);
        Q_EMIT finished();
        return;
    }
    m_animation->setCurrentTime(static_cast<int>(elapsed));
}
