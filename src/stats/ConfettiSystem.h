#pragma once

#include <QList>
#include <QSizeF>

class QPainter;
class RandomSource;

// The celebration's confetti: bursts fired upwards from the two lower corners, moved at
// 60 steps a second, fading after two seconds. Particles are never removed; one that has
// faded or fallen out stays in the list and is skipped when painting.
class ConfettiSystem final {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr double kFloor = 250; // a particle at or below this is gone

    struct Particle {
        double x = 0; // from the canvas centre, right positive
        double y = 0; // from the canvas centre, down positive
        double vx = 0;
        double vy = 0;
        double rotation = 0; // degrees
        double rotationSpeed = 0;
        double size = 0;
        int shape = 0; // 0 circle, 1 strip, anything else a square
        int color = 0; // index into the confetti colours
        double gravity = 0;
        double drag = 0;
        double drift = 0;
        double opacity = 1;
        qint64 ticks = 0;

        bool alive() const { return opacity > 0.01 && y < kFloor; }
    };

    // Appends one burst: 45 particles for an epic badge, 30 otherwise.
    void launchCannon(bool fromLeft, bool epic, RandomSource& random);
    void append(const Particle& particle) { m_particles.append(particle); }
    // One physics step of `dt` seconds for every particle; false when none is alive
    // afterwards (also for an empty list), which stops the loop.
    bool step(double dt = kStep);
    void paint(QPainter& painter, const QSizeF& canvas) const;

    const QList<Particle>& particles() const { return m_particles; }

private:
    QList<Particle> m_particles;
};
