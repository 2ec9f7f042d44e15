#include "breakui/PrimaryActionButton.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

PrimaryActionButton::Metrics PrimaryActionButton::Metrics::fullscreen()
{
    return {Fonts::system(18, QFont::DemiBold), Fonts::system(14, QFont::Medium), 12, 16, 280};
}

PrimaryActionButton::Metrics PrimaryActionButton::Metrics::compact()
{
    return {Fonts::system(14, QFont::DemiBold), Fonts::system(12, QFont::Medium), 10, 12, 0};
}

PrimaryActionButton::PrimaryActionButton(const QString& title, const QColor& color, const Metrics& metrics,
                                         QWidget* parent)
    : CardButton(parent), m_color(color), m_metrics(metrics)
{
    setText(title);
    if (m_metrics.maximumWidth > 0) {
        setMaximumWidth(m_metrics.maximumWidth);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

void PrimaryActionButton::setShortcutText(const QString& text)
{
    if (text == m_shortcutText)
        return;
    m_shortcutText = text;
    updateGeometry();
    update();
}

QSize PrimaryActionButton::sizeHint() const
{
    const QFontMetrics title(m_metrics.titleFont);
    const int height = title.height() + 2 * m_metrics.verticalPadding;
    if (m_metrics.maximumWidth > 0)
        return {m_metrics.maximumWidth, height};
    return {minimumSizeHint().width(), height};
}

QSize PrimaryActionButton::minimumSizeHint() const
{
    const QFontMetrics title(m_metrics.titleFont);
    int width = title.horizontalAdvance(text()) + 2 * m_metrics.shortcutMargin;
    if (!m_shortcutText.isEmpty()) {
        // The title stays centred, so the shortcut needs room on both sides of it.
        width += 2 * (QFontMetrics(m_metrics.shortcutFont).horizontalAdvance(m_shortcutText) + 8);
    }
    return {width, title.height() + 2 * m_metrics.verticalPadding};
}

QRectF PrimaryActionButton::titleRect() const
{
    const QRectF area = rect();
    if (m_shortcutText.isEmpty())
        return area;
    // Centred on the whole button while it clears the shortcut; otherwise centred in the
    // space left of it, so the two never overlap.
    const double shortcutLeft = area.right() - m_metrics.shortcutMargin -
                                QFontMetricsF(m_metrics.shortcutFont).horizontalAdvance(m_shortcutText) - 6;
    const double titleWidth = QFontMetricsF(m_metrics.titleFont).horizontalAdvance(text());
    if (area.center().x() + titleWidth / 2 <= shortcutLeft)
        return area;
    return QRectF(area.left(), area.top(), qMax(0.0, shortcutLeft - area.left()), area.height());
}

QString PrimaryActionButton::shownTitle() const
{
    return QFontMetricsF(m_metrics.titleFont).elidedText(text(), Qt::ElideRight, titleRect().width());
}

void PrimaryActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);
    QColor fill = m_color;
    if (isDown())
        fill = fill.darker(110);
    else
        fill = fill.lighter(100 + int(8 * hoverAmount()));
    painter.fillPath(shape, Palette::gradient(fill, area));

    painter.setPen(Qt::white);
    painter.setFont(m_metrics.titleFont);
    painter.drawText(titleRect(), Qt::AlignCenter, shownTitle());
    if (!m_shortcutText.isEmpty()) {
        painter.setPen(Palette::withOpacity(Qt::white, 0.55));
        painter.setFont(m_metrics.shortcutFont);
        painter.drawText(area.adjusted(0, 0, -m_metrics.shortcutMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                         m_shortcutText);
    }
}
