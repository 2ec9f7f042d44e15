/*
 * Fills in PillButton's virtual label hooks for a two-part label: an emoji drawn centred in a box
 * exactly as wide as its own advance, then the title left-aligned after a fixed 5-pixel gap. Both
 * fonts and the padding are larger in fullscreen. labelSize and paintLabel measure with the same
 * fonts and the same sum of widths, so the drawn label fits the measured size.
 */
#include "breakui/SecondaryPillButton.h"

#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

SecondaryPillButton::SecondaryPillButton(const QString& emoji, const QString& title, bool fullscreen,
                                         const Palette& palette, QWidget* parent)
    : PillButton(fullscreen, palette, parent), m_emoji(emoji)
{
    setText(title);
}

QFont SecondaryPillButton::emojiFont() const
{
    return Fonts::emoji(isFullscreen() ? 13 : 11);
}

QFont SecondaryPillButton::titleFont() const
{
    return Fonts::system(isFullscreen() ? 14 : 12, QFont::Medium);
}

QSize SecondaryPillButton::labelSize() const
{
    const QFontMetrics emoji(emojiFont());
    const QFontMetrics title(titleFont());
    // Width is emoji advance + gap + title advance; height is the taller of the two fonts' line
    // heights, so neither clips. Example: emoji 16, title 90 gives 111 wide.
    return {emoji.horizontalAdvance(m_emoji) + spacing + title.horizontalAdvance(text()),
            qMax(emoji.height(), title.height())};
}

void SecondaryPillButton::paintLabel(QPainter& painter, const QRect& labelRect) const
{
    const int emojiWidth = QFontMetrics(emojiFont()).horizontalAdvance(m_emoji);
    painter.setFont(emojiFont());
    painter.drawText(QRect(labelRect.left(), labelRect.top(), emojiWidth, labelRect.height()),
                     Qt::AlignCenter, m_emoji);
    painter.setFont(titleFont());
    // The title's left edge is the emoji box plus the gap, the same sum labelSize uses.
    painter.drawText(labelRect.adjusted(emojiWidth + spacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

QMargins SecondaryPillButton::padding() const
{
    return isFullscreen() ? QMargins(22, 8, 22, 8) : QMargins(16, 6, 16, 6);
}
