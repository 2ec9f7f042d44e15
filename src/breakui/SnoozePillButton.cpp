/*
 * Fills in PillButton's label hooks for one centred text made from the minute count; the font and
 * the padding are larger in fullscreen.
 */
#include "breakui/SnoozePillButton.h"

#include "model/L.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

SnoozePillButton::SnoozePillButton(int minutes, bool fullscreen, const Palette& palette, QWidget* parent)
    : PillButton(fullscreen, palette, parent), m_minutes(minutes)
{
    setText(L::alertSnoozeMinutes(minutes));
}

QFont SnoozePillButton::labelFont() const
{
    return Fonts::system(isFullscreen() ? 13 : 11, QFont::Medium);
}

QSize SnoozePillButton::labelSize() const
{
    const QFontMetrics metrics(labelFont());
    // Measured with the same font paintLabel draws with, so the text fits its rectangle.
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

void SnoozePillButton::paintLabel(QPainter& painter, const QRect& labelRect) const
{
    painter.setFont(labelFont());
    painter.drawText(labelRect, Qt::AlignCenter, text());
}

QMargins SnoozePillButton::padding() const
{
    return isFullscreen() ? QMargins(14, 6, 14, 6) : QMargins(10, 5, 10, 5);
}
