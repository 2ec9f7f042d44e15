/*
 * Holds the celebration's steps and works out every value as a pure function of time. Beyond the
 * step list it keeps no state, so `valuesAt` may be asked about any instant, in any order. For
 * each value, `valueAt` picks the latest started step that targets it and interpolates from where
 * that value stood just before the step began. It finds that starting point by calling itself at
 * the earlier instant, and `progress` supplies the curve's fraction. A frame loop fires each
 * action exactly once by passing consecutive frame times to `actionsBetween`, whose intervals are
 * open below and closed above.
 */
#include "stats/CelebrationTimeline.h"

#include <QEasingCurve>
#include <QPointF>

#include <cmath>
#include <numbers>

using V = CelebrationTimeline::Value;

namespace {

// The usual timing curves: a cubic Bézier through control points (x1, 0) and (x2, 1).
QEasingCurve bezier(double x1, double x2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The start point (0, 0) is implied and the curve ends at (1, 1), so only the two horizontal
    // control coordinates vary.
    curve.addCubicBezierSegment(QPointF(x1, 0), QPointF(x2, 1), QPointF(1, 1));
    return curve;
}

// Step response of a damped spring from 0 towards 1, with omega = 2π / response. For example,
// response 0.5 gives omega ≈ 12.57 rad/s. Damping of 1 or more takes the critically damped form,
// which never overshoots. Below 1 the motion oscillates around 1 and decays at rate damping ×
// omega. Both branches return 0 at t = 0 and only approach 1, so a spring step ends close to its
// target but never exactly on it.
double spring(double t, double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
    if (damping >= 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double decay = damping * omega;
    const double omegaD = omega * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-decay * t) * (std::cos(omegaD * t) + decay / omegaD * std::sin(omegaD * t));
}

} // namespace

CelebrationTimeline::CelebrationTimeline(bool epic) : m_epic(epic)
{
    using C = Curve;
    using R = Repeat;
    // Each row gives: number, curve, spring response, damping, duration, delay in seconds, repeat,
    // targets, action.
    const QList<Step> all{
        {1, C::spring, 0.5, 0.65, 0, 0, R::none, {{V::cardScale, 1}, {V::cardOpacity, 1}}, Action::none},
        {2,
         C::spring,
         0.6,
         0.45,
         0,
         0.15,
         R::none,
         {{V::iconScale, 1}, {V::iconOpacity, 1}, {V::iconRotation, 0}},
         Action::none},
        {3,
         C::easeOut,
         0,
         0,
         epic ? 0.5 : 0.4,
         0.3,
         R::none,
         {{V::glowScale, epic ? 1.4 : 1.2}, {V::glowOpacity, 1}},
         Action::none},
        {4,
         C::easeInOut,
         0,
         0,
         epic ? 1.2 : 1.5,
         0.8,
         R::reversing,
         {{V::glowScale, epic ? 1.0 : 0.9}, {V::glowOpacity, epic ? 0.6 : 0.4}},
         Action::none},
        {5,
         C::easeOut,
         0,
         0,
         0.5,
         0.3,
         R::none,
         {{V::ring1Scale, 1.4}, {V::ring1Opacity, 0.8}},
         Action::none},
        {6, C::easeOut, 0, 0, 0.4, 0.7, R::none, {{V::ring1Opacity, 0}}, Action::none},
        {7, C::easeOut, 0, 0, 0.3, 0.3, R::none, {{V::sparkOpacity, 0.6}}, Action::none},
        {8, C::linear, 0, 0, 4.0, 0.3, R::restarting, {{V::sparkRotation, 360}}, Action::none},
        {9, C::action, 0, 0, 0, 0.25, R::none, {}, Action::fireCannons},
        {10, C::action, 0, 0, 0, 0.6, R::none, {}, Action::fireCannonsAgain},
        {11, C::easeInOut, 0, 0, 0.6, 0.8, R::none, {{V::shimmerOffset, 150}}, Action::none},
        {12, C::easeInOut, 0, 0, 0.5, 1.2, R::none, {{V::shimmer2Offset, 150}}, Action::none},
        {13, C::spring, 0.5, 0.7, 0, 0.5, R::none, {{V::textOpacity, 1}, {V::textOffset, 0}}, Action::none},
        {14, C::action, 0, 0, 0, 4.0, R::none, {}, Action::dismiss},
    };
    for (const Step& step : all) {
        // Steps 10 (the second cannon) and 12 (the second shimmer) belong only to an epic badge.
        if (!epic && (step.number == 10 || step.number == 12))
            continue;
        m_steps.append(step);
    }
}

CelebrationTimeline::Values CelebrationTimeline::initialValues()
{
    // Every value is set here; `Values{}` would otherwise leave each at 0.
    Values values{};
    values.v[int(V::iconScale)] = 0.1;
    values.v[int(V::iconOpacity)] = 0;
    values.v[int(V::iconRotation)] = -30;
    values.v[int(V::textOpacity)] = 0;
    values.v[int(V::textOffset)] = 15;
    values.v[int(V::glowOpacity)] = 0;
    values.v[int(V::glowScale)] = 0.5;
    values.v[int(V::ring1Scale)] = 0.3;
    values.v[int(V::ring1Opacity)] = 0;
    values.v[int(V::sparkRotation)] = 0;
    values.v[int(V::sparkOpacity)] = 0;
    values.v[int(V::shimmerOffset)] = -150;
    values.v[int(V::shimmer2Offset)] = -150;
    values.v[int(V::cardScale)] = 0.6;
    values.v[int(V::cardOpacity)] = 0;
    return values;
}

CelebrationTimeline::Values CelebrationTimeline::valuesAt(double seconds) const
{
    Values values{};
    for (int i = 0; i < kValueCount; ++i)
        values.v[i] = valueAt(Value(i), seconds);
    return values;
}

double CelebrationTimeline::valueAt(Value value, double seconds) const
{
    // The latest step on this value that has begun decides; it animates from wherever
    // the earlier steps had brought the value when it began.
    const Step* latest = nullptr;
    double to = 0;
    // Picks the step with the largest delay not after `seconds`. Because of `>=`, a tie goes to
    // the step later in the list. A step whose delay equals `seconds` counts as begun, but its
    // progress is 0, so it still yields its starting value.
    for (const Step& step : m_steps) {
        if (step.delay > seconds)
            continue;
        for (const Target& target : step.targets) {
            if (target.value == value && (!latest || step.delay >= latest->delay)) {
                latest = &step;
                to = target.to;
            }
        }
    }
    if (!latest)
        return initialValues()[value];
    // `nextafter` towards 0 gives the largest double below the delay, so the chosen step is
    // excluded and the earlier steps decide the starting point. Example for a non-epic badge: just
    // before 0.8 s, glowScale is 0.5 + 0.7 × easeOut(1) = 1.2. Step 4 then swings it between 1.2
    // and 0.9, taking 1.5 s each way.
    const double from =
        latest->delay > 0 ? valueAt(value, std::nextafter(latest->delay, 0.0)) : initialValues()[value];
    return from + (to - from) * progress(*latest, seconds - latest->delay);
}

double CelebrationTimeline::progress(const Step& step, double elapsed)
{
    // Before a step begins it contributes nothing, whatever its curve.
    if (elapsed <= 0)
        return 0;
    // Springs ignore both `duration` and `repeat`.
    if (step.curve == Curve::spring)
        return spring(elapsed, step.response, step.damping);
    // Actions and zero-length steps jump straight to their target.
    if (step.curve == Curve::action || step.duration <= 0)
        return 1;
    double x = elapsed / step.duration;
    switch (step.repeat) {
    case Repeat::none:
        x = std::min(x, 1.0);
        break;
    case Repeat::restarting:
        // Restarting keeps only the fractional part. For step 8 (4 s, to 360), an elapsed time of
        // 5 s gives x = 0.25, that is a rotation of 90°.
        x = x - std::floor(x);
        break;
    case Repeat::reversing: {
        // Reversing runs forward over even cycles and backward over odd ones. For example, x = 1.3
        // gives 0.7.
        const double cycle = std::fmod(x, 2.0);
        x = cycle <= 1 ? cycle : 2 - cycle;
        break;
    }
    }
    switch (step.curve) {
    case Curve::easeOut: {
        // These curves are built once, on first use, and shared by every timeline.
        static const QEasingCurve easeOut = bezier(0, 0.58);
        return easeOut.valueForProgress(x);
    }
    case Curve::easeInOut: {
        static const QEasingCurve easeInOut = bezier(0.42, 0.58);
        return easeInOut.valueForProgress(x);
    }
    default:
        return x;
    }
}

QList<CelebrationTimeline::Action> CelebrationTimeline::actionsBetween(double from, double to) const
{
    QList<Action> actions;
    for (const Step& step : m_steps) {
        // Intervals are open below and closed above, so consecutive calls such as (0.2, 0.3] and
        // (0.3, 0.4] never fire the same step twice. The first of those two returns `fireCannons`,
        // which is due at 0.25 s.
        if (step.action != Action::none && step.delay > from && step.delay <= to)
            actions.append(step.action);
    }
    return actions;
}
