/*
 * Sizes and paints the button itself rather than through a style. contentSize measures the symbol
 * and label in the chosen arrangement, and sizeHint adds padding or returns the fixed cell.
 * paintEvent centres the same content box in whatever rectangle the layout gave. Setters that can
 * change the size call updateGeometry; those that only change the look call update. The enter and
 * leave handlers keep m_hovering, which turns on the wash.
 */
#include "shell/PanelButton.h"
#include "widgets/HandCursor.h"

#include "widgets/Symbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

PanelButton::PanelButton(QWidget* parent) : QAbstractButton(parent)
{
    HandCursor::apply(this);
    setFocusPolicy(Qt::NoFocus);
    // Layouts keep a fixed-policy widget at its sizeHint; setFullWidth switches the horizontal
    // policy to Expanding.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelButton::setSymbol(const QString& name, int size)
{
    m_symbol = name;
    m_symbolSize = size;
    updateGeometry();
    update();
}

void PanelButton::setLabel(const QString& text, int pixelSize, QFont::Weight weight)
{
    setText(text);
    m_labelPixelSize = pixelSize;
    m_weight = weight;
    updateGeometry();
    update();
}

void PanelButton::setArrangement(Arrangement arrangement, int spacing)
{
    m_arrangement = arrangement;
    m_spacing = spacing;
    updateGeometry();
}

void PanelButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void PanelButton::setBackground(const QColor& color, double radius)
{
    m_background = color;
    m_radius = radius;
    update();
}

void PanelButton::setCellSize(QSize size)
{
    m_cellSize = size;
    updateGeometry();
}

void PanelButton::setFullWidth(bool fullWidth)
{
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void PanelButton::setVerticalPadding(int padding)
{
    m_verticalPadding = padding;
    updateGeometry();
}

QFont PanelButton::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(m_labelPixelSize);
    font.setWeight(m_weight);
    return font;
}

QSize PanelButton::contentSize() const
{
    // Fractional advances rounded up: a width rounded down would cut off the last letter.
    const QFontMetricsF metrics(labelFont());
    // Example, row: symbol 10, text 30 × 14, spacing 3 gives 10 + 3 + 30 = 43 wide and max(10, 14)
    // = 14 high.
    const QSize textSize =
        text().isEmpty() ? QSize() : QSize(qCeil(metrics.horizontalAdvance(text())), qCeil(metrics.height()));
    const QSize symbolSize = m_symbol.isEmpty() ? QSize() : QSize(m_symbolSize, m_symbolSize);
    // The spacing is used only when both a symbol and a text are present.
    const int gap = !textSize.isEmpty() && !symbolSize.isEmpty() ? m_spacing : 0;
    if (m_arrangement == Arrangement::row)
        return {symbolSize.width() + gap + textSize.width(),
                std::max(symbolSize.height(), textSize.height())};
    return {std::max(symbolSize.width(), textSize.width()), symbolSize.height() + gap + textSize.height()};
}

QSize PanelButton::sizeHint() const
{
    if (m_cellSize)
        return *m_cellSize;
    const QSize content = contentSize();
    // Adds 8 pixels of width with a background and 2 without, and twice the vertical padding plus
    // 2 of height. The 43 × 14 content with no background and no padding gives 45 × 16.
    return {content.width() + (m_background ? 8 : 2), content.height() + 2 * m_verticalPadding + 2};
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    if (m_background || m_hovering) {
        // Without a background, the wash is the text colour at 8% alpha and shows only on hover.
        // With one, hovering raises its alpha by 1.6, capped at 1: 0.5 becomes 0.8.
        QColor wash = m_background.value_or(m_color);
        if (!m_background)
            wash.setAlphaF(0.08f);
        else if (m_hovering)
            wash.setAlphaF(std::min(1.0f, wash.alphaF() * 1.6f));
        QPainterPath shape;
        // A hover-only wash uses a fixed 6-pixel corner radius.
        shape.addRoundedRect(area, m_background ? m_radius : 6, m_background ? m_radius : 6);
        painter.fillPath(shape, wash);
    }

    const QSize content = contentSize();
    // Centres the content box, so with a fixed cell or full width the content stays in the middle.
    QPointF origin((area.width() - content.width()) / 2, (area.height() - content.height()) / 2);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    // Only the text darkens while pressed; the glyph is always tinted with m_color.
    painter.setPen(isDown() ? m_color.darker(130) : m_color);
    const QPixmap glyph = Symbol::pixmap(m_symbol, m_symbolSize, m_color, devicePixelRatioF());
    const int gap = !text().isEmpty() && !m_symbol.isEmpty() ? m_spacing : 0;
    if (m_arrangement == Arrangement::row) {
        if (!glyph.isNull())
            painter.drawPixmap(QPointF(origin.x(), origin.y() + (content.height() - m_symbolSize) / 2.0),
                               glyph);
        // The text starts after the symbol and the gap.
        const double textX = origin.x() + (m_symbol.isEmpty() ? 0 : m_symbolSize + gap);
        painter.drawText(QRectF(textX, origin.y(), content.width(), content.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text());
    } else {
        if (!glyph.isNull())
            painter.drawPixmap(QPointF((area.width() - m_symbolSize) / 2.0, origin.y()), glyph);
        const double textY = origin.y() + (m_symbol.isEmpty() ? 0 : m_symbolSize + gap);
        painter.drawText(QRectF(0, textY, area.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text());
    }
}

void PanelButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
