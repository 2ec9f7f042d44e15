/*
 * Draws one badge cell: a 56-unit circle with the emoji, then the name and the description below
 * it. setCell() stores the cell, enables the button only for earned badges and refreshes its
 * tooltip, accessibility texts and geometry. The height depends on the width through
 * heightForWidth(), which fits the same texts that paintEvent() draws, so the layout and the
 * painting agree on where each line goes.
 */
#include "stats/BadgeCellButton.h"

#include "stats/EmojiPixmaps.h"
#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCircle = 56;
// The name starts 5 units below the circle's bottom.
constexpr double kNameTop = kCircle + 5;
constexpr double kNameLine = 14;
constexpr double kDescriptionGap = 2;
constexpr double kDescriptionLine = 12;
constexpr double kBottom = 3;
} // namespace

BadgeCellButton::BadgeCellButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BadgeCellButton::setCell(const BadgeWallModel::Cell& cell)
{
    m_cell = cell;
    // A locked badge is shown but does nothing.
    setEnabled(cell.earned);
    if (cell.earned)
        HandCursor::apply(this);
    else
        unsetCursor();
    setAccessibleName(cell.name);
    setAccessibleDescription(cell.description);
    setToolTip(cell.description);
    // Another name (or language) may need another line.
    updateGeometry();
    update();
}

FittedText BadgeCellButton::nameText(double width) const
{
    return FittedText::fit(m_cell.name, Fonts::system(10, m_cell.earned ? QFont::DemiBold : QFont::Normal),
                           width, {9, 8});
}

FittedText BadgeCellButton::descriptionText(double width) const
{
    return FittedText::fit(m_cell.description, Fonts::system(8), width, {7, 7});
}

int BadgeCellButton::heightForWidth(int width) const
{
    // Each text takes at least one line's height even when it is empty, for example 61 + 14 + 2 +
    // 12 + 3 = 92 for one-line texts, rounded up.
    const double name = std::max(kNameLine, nameText(width).height());
    const double description = std::max(kDescriptionLine, descriptionText(width).height());
    return int(std::ceil(kNameTop + name + kDescriptionGap + description + kBottom));
}

void BadgeCellButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Palette palette = Palette::current();
    const QColor gold = Palette::fixed(FixedColor::badgeGold);
    const QRectF circle(width() / 2.0 - kCircle / 2, 0, kCircle, kCircle);

    if (m_cell.earned) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::withOpacity(gold, 0.1));
        painter.drawEllipse(circle);
        QLinearGradient border(circle.topLeft(), circle.bottomRight());
        border.setColorAt(0, Palette::withOpacity(gold, 0.6));
        border.setColorAt(0.5, gold);
        border.setColorAt(1, Palette::withOpacity(gold, 0.6));
        painter.setPen(QPen(QBrush(border), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-unit pen stays inside the 56-unit circle.
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    } else {
        const QColor grey = palette.color(NamedColor::gray);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::withOpacity(grey, 0.06));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Palette::withOpacity(grey, 0.1), 2, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        // A locked badge shows its progress as a gold arc over the faint grey ring.
        StatsPainting::arc(painter, circle, m_cell.progress, Palette::withOpacity(gold, 0.8), 2);
    }

    // The last argument tells EmojiPixmaps that the badge is locked.
    const QPixmap emoji = EmojiPixmaps::pixmap(m_cell.badge.icon, 28, devicePixelRatioF(), !m_cell.earned);
    const QSizeF extent = emoji.deviceIndependentSize();
    // The lower opacity for a locked badge applies only to the emoji and is reset before the text
    // is drawn.
    painter.setOpacity(m_cell.earned ? 1.0 : 0.3);
    painter.drawPixmap(
        QPointF(circle.center().x() - extent.width() / 2, circle.center().y() - extent.height() / 2), emoji);
    painter.setOpacity(1.0);

    const FittedText name = nameText(width());
    // The name box grows with a two-line name, and the description box below starts at its bottom.
    const QRectF nameBox(0, kNameTop, width(), std::max(kNameLine, name.height()));
    name.paint(painter, nameBox, palette.primary(m_cell.earned ? 1.0 : 0.4));
    const FittedText description = descriptionText(width());
    description.paint(painter,
                      QRectF(0, nameBox.bottom() + kDescriptionGap, width(),
                             std::max(kDescriptionLine, description.height())),
                      palette.primary(m_cell.earned ? 0.6 : 0.25));

    if (hasFocus()) {
        painter.setPen(QPen(Palette::withOpacity(gold, 0.9), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The focus ring lies 3 units outside the circle.
        painter.drawEllipse(circle.adjusted(-3, -3, 3, 3));
    }
}
