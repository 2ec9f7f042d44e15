#include "breakui/WarningChip.h"

#include "breakui/CardFonts.h"
#include "breakui/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

WarningChip::WarningChip(bool fullscreen, const BreakPalette& palette, QWidget* parent)
    : QWidget(parent), m_fullscreen(fullscreen), m_palette(palette)
{
    setFont(fullscreen ? CardFonts::callout() : CardFonts::system(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WarningChip::setText(const QString& text)
{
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
    painter.fillPath(background, BreakPalette::withOpacity(m_palette.orange(), m_fullscreen ? 0.15 : 0.1));

    const QColor ink = BreakPalette::withOpacity(m_palette.orange(), m_fullscreen ? 1.0 : 0.9);
    const QRect label = rect().marginsRemoved(padding());
    const QPixmap icon = SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), iconSize(), ink,
                                            devicePixelRatioF());
    painter.drawPixmap(label.left(), label.top() + (label.height() - iconSize()) / 2, icon);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(label.adjusted(iconSize() + spacing(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_text);
}
