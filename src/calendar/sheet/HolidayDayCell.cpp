/*
 * Paints one grid day as a custom button: an optional rounded fill, an optional 2-pixel ring
 * inside the tile, then the day number centred with an optional small dot below it. The number and
 * dot are centred vertically as one stack, so a dot lifts the number. Painting only reads the look
 * given at construction.
 */
#include "calendar/sheet/HolidayDayCell.h"

#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"

#include <QPainter>
#include <QPainterPath>

HolidayDayCell::HolidayDayCell(const Look& look, QWidget* parent) : QAbstractButton(parent), m_look(look)
{
    // The width stretches to share the row, while the height stays at the 36 of both size hints.
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    HandCursor::apply(this);
}

void HolidayDayCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect());
    if (m_look.fill.isValid() && m_look.fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(tile, 6, 6);
        painter.fillPath(path, m_look.fill);
    }
    if (m_look.ring.isValid()) {
        // Stroked inside the tile.
        QPainterPath ring;
        // Inset by 1 with a 2-pixel pen, so the stroke's outer edge lies on the tile border
        // instead of being clipped; radius 5 follows the smaller rectangle.
        ring.addRoundedRect(tile.adjusted(1, 1, -1, -1), 5, 5);
        painter.setPen(QPen(m_look.ring, 2));
        painter.drawPath(ring);
    }

    const QFont font = Fonts::system(12, m_look.bold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF metrics(font);
    const bool withDot = m_look.dot.isValid();
    // Worked: with a 16-pixel line height and a dot, the stack is 16 + 2 + 4 = 22, so top = (36 -
    // 22) / 2 = 7 and the dot spans y 25 to 29.
    const double stackHeight = metrics.height() + (withDot ? 2 + 4 : 0);
    const double top = (tile.height() - stackHeight) / 2;
    painter.setFont(font);
    painter.setPen(m_look.text);
    painter.drawText(QRectF(0, top, tile.width(), metrics.height()), Qt::AlignCenter, m_look.number);
    if (withDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.dot);
        painter.drawEllipse(QRectF(tile.width() / 2 - 2, top + metrics.height() + 2, 4, 4));
    }
}
