#include "breakui/SkipCountButton.h"

#include "breakui/CardFonts.h"

#include <QPainter>
#include <QPainterPath>

SkipCountButton::SkipCountButton(bool fullscreen, const BreakPalette& palette, QWidget* parent)
    : CardButton(parent), m_fullscreen(fullscreen), m_palette(palette)
{
    setFont(CardFonts::system(fullscreen ? 14 : 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QMargins SkipCountButton::padding() const
{
    return m_fullscreen ? QMargins(20, 8, 20, 8) : QMargins(14, 5, 14, 5);
}

QSize SkipCountButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()), metrics.height()).grownBy(padding());
}

void SkipCountButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    if (m_fullscreen) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(background, BreakPalette::withOpacity(m_palette.gray(), 0.25 + 0.1 * hoverAmount()));
    }
    const QColor base = m_fullscreen ? BreakPalette::withOpacity(Qt::white, 0.4) : m_palette.secondary();
    painter.setPen(BreakPalette::withOpacity(base, 1.0 + 0.5 * hoverAmount()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
