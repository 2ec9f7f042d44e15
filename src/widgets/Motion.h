#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <chrono>

class Clock;
class QVariantAnimation;
class QWidget;

// One animated value of a widget, from 0 to 1 or back (a fade, an expansion, a page
// offset): the widget reads `value()` when it paints or lays out, and `animateTo()` eases
// it to a new target over the motion's duration. Nothing runs while nothing moves, the
// move is instant while the owner's window is hidden or the desktop turns animations off,
// and a clock injected for tests can stop time mid-way.
class Motion final : public QObject {
    Q_OBJECT

public:
    struct Spec {
        std::chrono::milliseconds duration;
        QEasingCurve::Type curve;
    };

    // The durations and curves of our windows.
    static const Spec pageChange;
    static const Spec crossFade;
    static const Spec barTap;
    static const Spec hoverFade;
    static const Spec markIn;
    static const Spec markOut;
    static const Spec rowExpand;
    // The break card's buttons: an ease-out as the pointer comes and goes.
    static const Spec cardHover;
    // The desktop's own default, for changes without a duration of their own.
    static Spec platformDefault();

    Motion(QWidget* owner, Spec spec, double initialValue = 0.0);
    ~Motion() override;

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;

    // Eases from the present value to `target`; a move already under way turns around
    // from where it stands.
    void animateTo(double target);
    // Same, with another duration and curve for this move only (a fade out slower than in).
    void animateTo(double target, Spec spec);
    // Jumps to `value` at once, ending any move.
    void setValue(double value);

    // False when the desktop or the style turns animations off; every move is then instant.
    static bool animationsEnabled();
    // The desktop's own switch (GNOME's "enable-animations"), told by the shell.
    static void setDesktopAnimationsEnabled(bool enabled);
    // While it lives, moves that start are driven by `clock` instead of the toolkit's
    // animation timer (tests); each move keeps the clock it started on until it stops.
    class ClockOverride final {
    public:
        explicit ClockOverride(Clock& clock);
        ~ClockOverride();
        ClockOverride(const ClockOverride&) = delete;
        ClockOverride& operator=(const ClockOverride&) = delete;

    private:
        Clock* m_previous;
    };

Q_SIGNALS:
    // The value changed (every frame of a move, and a jump).
    void valueChanged(double value);
    // A move reached its target.
    void finished();

private:
    void onAnimationValue(const QVariant& value);
    void stop();
    void stepFromClock();

    QWidget* m_owner;
    Spec m_spec;
    double m_value;
    double m_target;
    QPointer<QVariantAnimation> m_animation;
    // While a clock drives the move: that clock, its repeating frame timer and the move's
    // start.
    Clock* m_clock = nullptr;
    quint64 m_clockTimer = 0;
    qint64 m_clockStartMs = 0;
};
