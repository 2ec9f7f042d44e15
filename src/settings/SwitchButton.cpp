/*
 * Paints the switch by hand from the current palette on every paint: focus ring, track, knob
 * shadow, then knob, each over the last.
 */
#include "settings/SwitchButton.h"

#include "widgets/HandCursor.h"
#include "widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

SwitchButton::SwitchButton(QWidget* parent, NamedColor tint) : QAbstractButton(parent), m_tint(tint)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed at the 40×24 size hint.
    setFixedSize(sizeHint());
    HandCursor::apply(this);
}

void SwitchButton::setTint(NamedColor tint)
{
    m_tint = tint;
    update();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    // A 32×16 track with a 4-pixel margin inside the 40×24 widget.
    const QRectF track(4, 4, 32, 16);
    if (hasFocus()) {
        QPen ring(palette.color(NamedColor::blue));
        ring.setWidthF(2.0);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-2.5, -2.5, 2.5, 2.5), 10.5, 10.5);
    }
    // The off track is the primary colour at 25% in dark appearance and 12% in light.
    QColor fill = isChecked() ? palette.color(m_tint) : palette.primary(palette.isDark() ? 0.25 : 0.12);
    if (!isEnabled())
        fill = Palette::withOpacity(fill, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, 8, 8);

    const qreal knobSide = 14;
    // The 14-pixel knob sits 1 pixel inside the 16-pixel track: x = 36 − 14 − 1 = 21 when on, and
    // 4 + 1 = 5 when off.
    const qreal knobX = isChecked() ? track.right() - knobSide - 1 : track.left() + 1;
    const QRectF knob(knobX, track.top() + 1, knobSide, knobSide);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the same circle, dark at low alpha and 0.6 pixel lower.
    painter.drawEllipse(knob.translated(0, 0.6));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(240, 240, 240));
    painter.drawEllipse(knob);
}
