#pragma once

#include "stats/StatsSummary.h"
#include "store/DayValue.h"

#include <QWidget>

class HeatmapSectionView;
class OverviewView;
class QLabel;
class SummaryCardView;
class WeekChartView;

// The statistics tab: eight summary cards, the last-7-days chart beside the overview,
// the last-30-days section and the encouragement line.
class StatsTab final : public QWidget {
    Q_OBJECT

public:
    explicit StatsTab(QWidget* parent = nullptr);

    void setData(const StatsSummary& summary, const DaySeries& week, const DaySeries& last30,
                 const DaySeries& workMinutes);

    const QList<SummaryCardView*>& cards() const { return m_cards; }
    OverviewView* overview() const { return m_overview; }
    WeekChartView* weekChart() const { return m_week; }
    HeatmapSectionView* heatmapSection() const { return m_heatmap; }
    QLabel* encouragement() const { return m_encourage; }

private:
    QList<SummaryCardView*> m_cards;
    OverviewView* m_overview;
    WeekChartView* m_week;
    HeatmapSectionView* m_heatmap;
    QLabel* m_encourage;
};
