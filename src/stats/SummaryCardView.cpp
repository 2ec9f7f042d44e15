/*
 * Paints one summary card from a stored copy of its data. setCard stores the card, sets the
 * accessible name to the label and value, and schedules a repaint. paintEvent then draws the
 * background, a tinted circle with an optional progress arc and the symbol, and below it the value
 * and label lines.
 */
#include "stats/SummaryCardView.h"

#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"

#include <QPainter>

SummaryCardView::SummaryCardView(QWidget* parent) : QWidget(parent)
{
    // The fixed vertical policy holds every card at the 88-pixel height of its hint, while the
    // grid decides the width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SummaryCardView::setCard(const StatsSummary::Card& card)
{
    m_card = card;
    setAccessibleName(card.label + QLatin1Char(' ') + card.value);
    update();
}

void SummaryCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    StatsPainting::cardBackground(painter, rect(), palette, 10);
    const QColor colour = palette.color(m_card.color);

    const QRectF circle(width() / 2.0 - 15, 8, 30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(colour, 0.1));
    painter.drawEllipse(circle);
    // The ring is drawn only when the card carries a progress value.
    if (m_card.progress)
        StatsPainting::arc(painter, circle, *m_card.progress, Palette::withOpacity(colour, 0.5), 2);
    StatsPainting::symbol(painter, m_card.symbol, circle.center(), 12, colour);

    const QFont value = Fonts::system(14, QFont::Bold);
    StatsPainting::text(painter, QRectF(0, 42, width(), 20), Qt::AlignHCenter | Qt::AlignVCenter, value,
                        palette.primary(), m_card.value);
    StatsPainting::text(painter, QRectF(2, 64, width() - 4, 14), Qt::AlignHCenter | Qt::AlignVCenter,
                        Fonts::system(10), palette.primary(0.45), m_card.label);
}
