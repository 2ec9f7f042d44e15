/*
 * A small busy wheel widget. A QTimer advances the angle by kStepDegrees every kStepInterval and
 * repaints. The timer runs only between show and hide events. paintWheel is static so
 * ButtonSpinner can draw the same wheel into a button icon.
 */
#include "settings/BusySpinner.h"

#include "widgets/Palette.h"

#include <QPainter>

BusySpinner::BusySpinner(int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setObjectName(QStringLiteral("busySpinner"));
    setFixedSize(side, side);
    m_timer.setInterval(kStepInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The modulo keeps the angle within 0 to 330 degrees: 12 steps of 30 degrees make one
        // turn, about 960 ms at 80 ms per step.
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void BusySpinner::paintWheel(QPainter& painter, const QRectF& box, int angle, const QColor& color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by 1.5 keeps the 2-pixel pen inside `box`.
    const QRectF ring = box.adjusted(1.5, 1.5, -1.5, -1.5);
    // A faint full ring at 25% opacity lies under the bright arc.
    painter.setPen(QPen(Palette::withOpacity(color, 0.25), 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
    // QPainter takes angles in sixteenths of a degree. The start is negated so the arc moves
    // clockwise as `angle` grows, and it spans 100 degrees. Example: angle 90 gives start -1440.
    painter.drawArc(ring, -angle * 16, 100 * 16);
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintWheel(painter, QRectF(rect()), m_angle, Palette::current().primary(0.6));
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    // The timer stops before the base handler runs, so a hidden wheel never repaints.
    m_timer.stop();
    QWidget::hideEvent(event);
}
