/*
 * A chip made of a warning icon and a text. setText relays out and repaints only when the text
 * really changes. sizeHint measures shownText, which puts a single space in place of an empty
 * text, so the hint keeps the full height and the icon width. paintEvent draws nothing at all
 * while the text is empty.
 */
#include "breakui/WarningChip.h"

#include "widgets/Fonts.h"
#include "widgets/Symbol.h"

#include <QPainter>
#include <QPainterPath>

WarningChip::WarningChip(bool fullscreen, const Palette& palette, QWidget* parent)
    : QWidget(parent), m_fullscreen(fullscreen), m_palette(palette)
{
    setFont(fullscreen ? Fonts::callout() : Fonts::system(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WarningChip::setText(const QString& text)
{
    // An unchanged text needs no new layout; updateGeometry matters because the width depends on
    // the text.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QString WarningChip::shownText() const
{
    return m_text.isEmpty() ? QStringLiteral(" ") : m_text;
}

QMargins WarningChip::padding() const
{
    return m_fullscreen ? QMargins(14, 6, 14, 6) : QMargins(10, 4, 10, 4);
}

int WarningChip::iconSize() const
{
    return m_fullscreen ? 14 : 11;
}

int WarningChip::spacing() const
{
    return m_fullscreen ? 4 : 5;
}

QSize WarningChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example, windowed: 11 + 5 + 80 advance gives 96 wide, max(11, 14) gives 14 tall, and padding
    // 10/4/10/4 makes it 116×22.
    const QSize label(iconSize() + spacing() + metrics.horizontalAdvance(shownText()),
                      qMax(iconSize(), metrics.height()));
    return label.grownBy(padding());
}

void WarningChip::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    const double radius = m_fullscreen ? 8 : 6;
    background.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(background,
                     Palette::withOpacity(m_palette.color(NamedColor::orange), m_fullscreen ? 0.15 : 0.1));

    const QColor ink = Palette::withOpacity(m_palette.color(NamedColor::orange), m_fullscreen ? 1.0 : 0.9);
    const QRect label = rect().marginsRemoved(padding());
    const QPixmap icon =
        Symbol::pixmap(QStringLiteral("exclamationmark.triangle.fill"), iconSize(), ink, devicePixelRatioF());
    // Centres the icon vertically with integer division: a label 14 high and an icon 11 high give
    // an offset of 1.
    painter.drawPixmap(label.left(), label.top() + (label.height() - iconSize()) / 2, icon);
    painter.setPen(ink);
    painter.setFont(font());
    // The text starts after the icon and the gap, the same sum sizeHint adds.
    painter.drawText(label.adjusted(iconSize() + spacing(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text);
}
