/*
 * Paints a capsule button whose label and fill blend between two opacities of one base colour as
 * hoverAmount goes from 0 to 1. The base is white in full screen and the card text colour
 * otherwise. Subclasses supply the label's size, padding and drawing; the size hint is the label
 * grown by the padding.
 */
#include "breakui/PillButton.h"

#include <QPainter>
#include <QPainterPath>

// Blends each channel linearly, alpha included: amount 0 gives from, 1 gives to, and 0.5 gives the
// midpoint.
static QColor mix(const QColor& from, const QColor& to, double amount)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                            float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                            float(from.blueF() + (to.blueF() - from.blueF()) * amount),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * amount));
}

PillButton::PillButton(bool fullscreen, const Palette& palette, QWidget* parent)
    : CardButton(parent), m_fullscreen(fullscreen), m_palette(palette)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor PillButton::labelColor() const
{
    const QColor base = m_fullscreen ? QColor(Qt::white) : m_palette.cardText();
    const QColor away = Palette::withOpacity(base, m_fullscreen ? 0.72 : 0.68);
    const QColor over = Palette::withOpacity(base, m_fullscreen ? 0.95 : 0.9);
    // For example, in full screen at hover 0.5 the label opacity is 0.72 + (0.95 - 0.72) * 0.5 =
    // 0.835.
    return mix(away, over, hoverAmount());
}

QColor PillButton::capsuleColor() const
{
    const QColor base = m_fullscreen ? QColor(Qt::white) : m_palette.cardText();
    const QColor away = Palette::withOpacity(base, m_fullscreen ? 0.14 : 0.10);
    const QColor over = Palette::withOpacity(base, m_fullscreen ? 0.22 : 0.16);
    return mix(away, over, hoverAmount());
}

QSize PillButton::sizeHint() const
{
    const QMargins margins = padding();
    return labelSize().grownBy(margins);
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath capsule;
    // A corner radius of half the height makes both ends full semicircles.
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, capsuleColor());
    painter.setPen(labelColor());
    paintLabel(painter, rect().marginsRemoved(padding()));
}
