/*
 * Draws the card's main button and works out where its title and optional shortcut go at a given
 * width. layoutFor is the one source of the text boxes and the height. heightForWidth, sizeHint,
 * the rect accessors and paintEvent all call it, so the height the layout is told matches what is
 * painted. Changing the shortcut, or a resize that changes the height, calls updateGeometry so the
 * parent layout asks again.
 */
#include "breakui/PrimaryActionButton.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <cmath>

namespace {
// Space kept between the title and a shortcut on the same line.
constexpr double kInlineGap = 8;
// Space between the title line and a shortcut line under it.
constexpr double kStackedGap = 1;
} // namespace

PrimaryActionButton::Metrics PrimaryActionButton::Metrics::fullscreen()
{
    // Full screen: vertical padding 12, side margin 16, at most 280 wide. Compact: padding 10,
    // margin 12, and no width cap.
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
    // With a width cap the button keeps its preferred width; without one it expands to fill its
    // row. The height is fixed for a given width, and heightForWidth supplies it.
    QSizePolicy policy(m_metrics.maximumWidth > 0 ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                       QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (m_metrics.maximumWidth > 0)
        setMaximumWidth(m_metrics.maximumWidth);
}

void PrimaryActionButton::setShortcutText(const QString& text)
{
    if (text == m_shortcutText)
        return;
    m_shortcutText = text;
    updateGeometry();
    update();
}

PrimaryActionButton::Layout PrimaryActionButton::layoutFor(int width) const
{
    const QFontMetricsF titleMetrics(m_metrics.titleFont);
    const QFontMetricsF shortcutMetrics(m_metrics.shortcutFont);
    const double margin = m_metrics.shortcutMargin;
    const double padding = m_metrics.verticalPadding;
    // Both texts are limited to the width inside the side margins, never below zero; text longer
    // than that is elided when painted.
    const double room = std::max(0.0, width - 2 * margin);
    const double titleWidth = std::min(titleMetrics.horizontalAdvance(text()), room);
    const double titleHeight = titleMetrics.height();

    Layout layout;
    if (m_shortcutText.isEmpty()) {
        layout.title = QRectF((width - titleWidth) / 2, padding, titleWidth, titleHeight);
        layout.height = int(std::ceil(titleHeight + 2 * padding));
        return layout;
    }
    const double shortcutWidth = std::min(shortcutMetrics.horizontalAdvance(m_shortcutText), room);
    const double shortcutHeight = shortcutMetrics.height();
    const double shortcutLeft = width - margin - shortcutWidth;
    const double centredTitleRight = (width + titleWidth) / 2;
    // The shortcut stays inline only if the centred title's right edge plus the gap does not pass
    // the shortcut's left edge. E.g. width 280, margin 16, title 120, shortcut 40: the title ends
    // at 200, the shortcut starts at 224, and 208 ≤ 224, so both share one line.
    if (centredTitleRight + kInlineGap <= shortcutLeft) {
        layout.title = QRectF((width - titleWidth) / 2, padding, titleWidth, titleHeight);
        // The shortcut is centred vertically on the title line.
        layout.shortcut =
            QRectF(shortcutLeft, padding + (titleHeight - shortcutHeight) / 2, shortcutWidth, shortcutHeight);
        layout.height = int(std::ceil(titleHeight + 2 * padding));
        return layout;
    }
    layout.stacked = true;
    layout.title = QRectF((width - titleWidth) / 2, padding, titleWidth, titleHeight);
    layout.shortcut = QRectF((width - shortcutWidth) / 2, padding + titleHeight + kStackedGap, shortcutWidth,
                             shortcutHeight);
    // The stacked height adds the shortcut line and the 1-pixel gap to the title line and both
    // paddings.
    layout.height = int(std::ceil(titleHeight + kStackedGap + shortcutHeight + 2 * padding));
    return layout;
}

int PrimaryActionButton::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize PrimaryActionButton::sizeHint() const
{
    // A capped button hints its cap; an uncapped one hints the full title width plus margins.
    const int width = m_metrics.maximumWidth > 0 ? m_metrics.maximumWidth : minimumSizeHint().width();
    // Laid out already: the height that goes with the width the button was given.
    return {width, heightForWidth(testAttribute(Qt::WA_Resized) ? this->width() : width)};
}

QSize PrimaryActionButton::minimumSizeHint() const
{
    // Title advance rounded up plus both side margins; at this width the room left for the title
    // is at least its advance, so it is not elided.
    const int width = int(std::ceil(QFontMetricsF(m_metrics.titleFont).horizontalAdvance(text()))) +
                      2 * m_metrics.shortcutMargin;
    return {width, heightForWidth(width)};
}

void PrimaryActionButton::resizeEvent(QResizeEvent* event)
{
    CardButton::resizeEvent(event);
    // The shortcut may move to a line of its own (or back): the height follows the width.
    if (heightForWidth(event->size().width()) != heightForWidth(event->oldSize().width()))
        updateGeometry();
}

QString PrimaryActionButton::shownTitle() const
{
    const double room = std::max(0.0, double(width() - 2 * m_metrics.shortcutMargin));
    return QFontMetricsF(m_metrics.titleFont).elidedText(text(), Qt::ElideRight, room);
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

    const Layout layout = layoutFor(width());
    // The text block sits in the middle of whatever height the layout gave the button.
    const double shift = (height() - layout.height) / 2.0;
    painter.setPen(Qt::white);
    painter.setFont(m_metrics.titleFont);
    // Each box is only as wide as its text, and TextDontClip lets glyphs reach past it rather than
    // be cut off.
    painter.drawText(layout.title.translated(0, shift), Qt::AlignCenter | Qt::TextDontClip, shownTitle());
    if (!m_shortcutText.isEmpty()) {
        painter.setPen(Palette::withOpacity(Qt::white, 0.55));
        painter.setFont(m_metrics.shortcutFont);
        const QString shortcut =
            QFontMetricsF(m_metrics.shortcutFont)
                .elidedText(m_shortcutText, Qt::ElideRight, layout.shortcut.width() + 0.5);
        painter.drawText(layout.shortcut.translated(0, shift), Qt::AlignCenter | Qt::TextDontClip, shortcut);
    }
}
