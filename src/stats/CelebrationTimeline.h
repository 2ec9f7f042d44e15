#pragma once

#include <QList>

// The badge celebration's animation as data: fourteen steps issued together when the
// celebration appears, each setting some values with a curve after a delay, or running
// an action. `valuesAt()` says where every value stands at an instant, so the view only
// paints and a test can check any moment.
class CelebrationTimeline final {
public:
    enum class Value {
        iconScale,
        iconOpacity,
        iconRotation,
        textOpacity,
        textOffset,
        glowOpacity,
        glowScale,
        ring1Scale,
        ring1Opacity,
        sparkRotation,
        sparkOpacity,
        shimmerOffset,
        shimmer2Offset,
        cardScale,
        cardOpacity,
    };
    static constexpr int kValueCount = 15;

    enum class Curve { spring, easeOut, easeInOut, linear, action };
    enum class Repeat { none, reversing, restarting };
    enum class Action { none, fireCannons, fireCannonsAgain, dismiss };

    struct Target {
        Value value;
        double to;
    };

    struct Step {
        int number = 0;
        Curve curve = Curve::linear;
        // Springs: response and damping fraction; the others: duration.
        double response = 0;
        double damping = 0;
        double duration = 0;
        double delay = 0;
        Repeat repeat = Repeat::none;
        QList<Target> targets;
        Action action = Action::none;
    };

    struct Values {
        double v[kValueCount];
        double operator[](Value value) const { return v[int(value)]; }
    };

    explicit CelebrationTimeline(bool epic);

    bool epic() const { return m_epic; }
    // The steps that apply to this badge (the epic-only ones left out otherwise).
    const QList<Step>& steps() const { return m_steps; }
    static Values initialValues();
    // Every value `seconds` after the celebration appeared.
    Values valuesAt(double seconds) const;
    // The actions due in (from, to]: the cannons at 0.25 s (and 0.6 s when epic), the
    // dismissal at 4 s.
    QList<Action> actionsBetween(double from, double to) const;

    // Progress of a curve `elapsed` seconds into a step (springs may overshoot 1).
    static double progress(const Step& step, double elapsed);

private:
    double valueAt(Value value, double seconds) const;

    bool m_epic;
    QList<Step> m_steps;
};
