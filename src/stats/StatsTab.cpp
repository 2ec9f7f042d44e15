/*
 * Builds the statistics page and fills it from one summary. The constructor stacks the widgets top
 * to bottom: a four-column grid of eight cards, then the week chart sharing a row with the
 * overview, then the heatmap section, then a stretch, and finally the encouragement line at the
 * bottom. setData hands each child its part of the summary and the day series, then recolours the
 * encouragement line from the current palette. It can therefore be called again whenever the
 * figures or the appearance change.
 */
#include "stats/StatsTab.h"

#include "stats/HeatmapSectionView.h"
#include "stats/OverviewView.h"
#include "stats/SummaryCardView.h"
#include "stats/WeekChartView.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatsTab::StatsTab(QWidget* parent)
    : QWidget(parent), m_overview(new OverviewView(this)), m_week(new WeekChartView(this)),
      m_heatmap(new HeatmapSectionView(this)), m_encourage(new QLabel(this))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    outer->setSpacing(12);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 20, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Card i goes to row i / 4, column i % 4, so card 5 lands in row 1, column 1, giving two rows
    // of four. The object names let each card be found by name.
    for (int i = 0; i < 8; ++i) {
        auto* card = new SummaryCardView(this);
        card->setObjectName(QStringLiteral("summaryCard%1").arg(i));
        grid->addWidget(card, i / 4, i % 4);
        m_cards.append(card);
    }
    outer->addLayout(grid);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(20, 0, 20, 0);
    middle->setSpacing(12);
    m_week->setObjectName(QStringLiteral("weekChart"));
    m_overview->setObjectName(QStringLiteral("overview"));
    // Stretch factor 1 gives the week chart all the spare width, while the overview keeps its own
    // size.
    middle->addWidget(m_week, 1);
    middle->addWidget(m_overview);
    outer->addLayout(middle);

    auto* section = new QHBoxLayout;
    section->setContentsMargins(20, 0, 20, 0);
    m_heatmap->setObjectName(QStringLiteral("heatmapSection"));
    section->addWidget(m_heatmap);
    outer->addLayout(section);

    // The stretch takes up any extra height, so the sections stay packed at the top and the
    // encouragement line stays at the bottom.
    outer->addStretch(1);

    m_encourage->setObjectName(QStringLiteral("encouragement"));
    m_encourage->setTextFormat(Qt::PlainText);
    m_encourage->setAlignment(Qt::AlignCenter);
    m_encourage->setFont(Fonts::system(13));
    m_encourage->setContentsMargins(0, 8, 0, 8);
    // Without this the Window colour set in setData would not be painted behind the text.
    m_encourage->setAutoFillBackground(true);
    outer->addWidget(m_encourage);
}

void StatsTab::setData(const StatsSummary& summary, const DaySeries& week, const DaySeries& last30,
                       const DaySeries& workMinutes)
{
    const QList<StatsSummary::Card> cards = summary.cards();
    // Only as many cards as both lists hold are set: extra views keep their previous card, and
    // extra summary cards are dropped.
    for (int i = 0; i < m_cards.size() && i < cards.size(); ++i)
        m_cards.at(i)->setCard(cards.at(i));
    m_overview->setRows(summary.overviewRows());
    m_week->setData(week, summary.goal);
    m_heatmap->setData(last30, workMinutes, summary.goal);

    // The palette is read on every call, so a new appearance shows at the next setData.
    const Palette palette = Palette::current();
    // The label's palette is copied, but the blend below reads the tab's Window colour instead.
    // After the first call the label's own Window would already be blended, and each call would
    // tint it further.
    QPalette colours = m_encourage->palette();
    colours.setColor(QPalette::WindowText, palette.color(NamedColor::green));
    // The faint green over the window colour, so the line keeps its tint without a compositor.
    const QColor window = this->palette().color(QPalette::Window);
    const QColor green = palette.color(NamedColor::green);
    // Each channel is 96% window and 4% green. A white window (1, 1, 1) with a green of (0.2, 0.8,
    // 0.4) gives (0.968, 0.992, 0.976).
    colours.setColor(QPalette::Window, QColor::fromRgbF(window.redF() * 0.96f + green.redF() * 0.04f,
                                                        window.greenF() * 0.96f + green.greenF() * 0.04f,
                                                        window.blueF() * 0.96f + green.blueF() * 0.04f));
    m_encourage->setPalette(colours);
    m_encourage->setText(summary.encourageText);
}
