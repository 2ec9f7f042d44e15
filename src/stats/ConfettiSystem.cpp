/*
 * Simulates and paints confetti in coordinates measured from the canvas centre. `launchCannon`
 * appends a burst whose spread, speed, spin, size, shape, colour and physics are all drawn from
 * the given `RandomSource`. `step` advances every particle by one explicit Euler step and reports
 * whether any is still alive. `paint` draws the visible ones and maps them to the canvas with its
 * current size.
 */
#include "stats/ConfettiSystem.h"

#include "model/RandomSource.h"
#include "widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

void ConfettiSystem::launchCannon(bool fromLeft, bool epic, RandomSource& random)
{
    // Angles are in degrees with y pointing down. So -75° aims up and to the right from the left
    // corner, and -105° aims up and to the left from the right corner, each spread by ±40°.
    const int count = epic ? 45 : 30;
    const double baseAngle = fromLeft ? -75 : -105;
    const double startX = fromLeft ? -160 : 160;
    QList<Particle> burst;
    burst.reserve(count);
    for (int i = 0; i < count; ++i) {
        Particle p;
        const double angle = (baseAngle + random.uniform(-40, 40)) * std::numbers::pi / 180.0;
        const double speed = random.uniform(450, 750);
        p.rotation = random.uniform(0, 360);
        p.rotationSpeed = random.uniform(-600, 600);
        p.size = random.uniform(5, 10);
        p.shape = random.bounded(3);
        p.color = random.bounded(8);
        p.gravity = random.uniform(180, 280);
        p.drag = random.uniform(0.015, 0.03);
        p.drift = random.uniform(-15, 15);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;
        p.x = startX;
        p.y = 190;
        burst.append(p);
    }
    m_particles.append(burst);
}

bool ConfettiSystem::step(double dt)
{
    bool anyAlive = false;
    for (Particle& p : m_particles) {
        // `ticks` counts steps, not seconds. Fading starts after 120 ticks, which is 2 s at 60 Hz.
        // At 1.5 per second, or 0.025 per step, opacity falls below 0.01 after about 40 more
        // steps.
        ++p.ticks;
        // Drag is per step, not per second: the motion belongs to the 60 Hz rate.
        p.vx *= 1 - p.drag;
        p.vy *= 1 - p.drag;
        p.vy += p.gravity * dt;
        p.vx += p.drift * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.rotation += p.rotationSpeed * dt;
        if (p.ticks > 120)
            p.opacity -= 1.5 * dt;
        // Every particle is moved even after one is found alive, because the update runs before
        // this check.
        anyAlive = anyAlive || p.alive();
    }
    return anyAlive;
}

void ConfettiSystem::paint(QPainter& painter, const QSizeF& canvas) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Particle& p : m_particles) {
        if (p.opacity <= 0.01)
            continue;
        const double px = p.x + canvas.width() / 2;
        const double py = p.y + canvas.height() / 2;
        // Particles more than 20 px beyond the left, right or bottom edge are skipped; nothing
        // above the top is skipped.
        if (px <= -20 || px >= canvas.width() + 20 || py >= canvas.height() + 20)
            continue;
        painter.setOpacity(p.opacity);
        painter.setBrush(Palette::confetti(p.color));
        painter.translate(px, py);
        painter.rotate(p.rotation);
        if (p.shape == 0) {
            painter.drawEllipse(QRectF(-p.size / 2, -p.size / 2, p.size, p.size));
        } else if (p.shape == 1) {
            const double w = p.size * 0.4;
            const double h = p.size * 1.6;
            painter.drawRoundedRect(QRectF(-w / 2, -h / 2, w, h), 1, 1);
        } else {
            painter.drawRect(QRectF(-p.size / 2, -p.size / 2, p.size, p.size));
        }
        // The transform is undone in reverse order instead of saving per particle. The outer
        // `save`/`restore` puts back the pen, opacity and hints.
        painter.rotate(-p.rotation);
        painter.translate(-px, -py);
    }
    painter.restore();
}
