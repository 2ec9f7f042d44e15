/*
 * A hand-painted text button on CardButton. Its size is the text's advance and line height grown
 * by the padding, and the fixed size policy holds it at exactly that size. In fullscreen it paints
 * a translucent grey rounded background with light text; windowed, it paints the text only. The
 * base's hoverAmount raises both background and text opacity.
 */
#include "breakui/SkipCountButton.h"

#include "widgets/Fonts.h"

#include <QPainter>
#include <QPainterPath>

SkipCountButton::SkipCountButton(bool fullscreen, const Palette& palette, QWidget* parent)
    : CardButton(parent), m_fullscreen(fullscreen), m_palette(palette)
{
    setFont(Fonts::system(fullscreen ? 14 : 11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QMargins SkipCountButton::padding() const
{
    return m_fullscreen ? QMargins(20, 8, 20, 8) : QMargins(14, 5, 14, 5);
}

QSize SkipCountButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example, windowed: 60 px advance and 17 px height grown by 14/5/14/5 gives 88×27.
    return QSize(metrics.horizontalAdvance(text()), metrics.height()).grownBy(padding());
}

void SkipCountButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing so the background and the text dim together.
    if (!isEnabled())
        painter.setOpacity(0.5);
    if (m_fullscreen) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 8, 8);
        // Background opacity is 0.25 plus 0.1 per unit of hoverAmount.
        painter.fillPath(background,
                         Palette::withOpacity(m_palette.color(NamedColor::gray), 0.25 + 0.1 * hoverAmount()));
    }
    const QColor base = m_fullscreen ? Palette::withOpacity(Qt::white, 0.4) : m_palette.cardSecondaryText();
    painter.setPen(Palette::withOpacity(base, 1.0 + 0.5 * hoverAmount()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
