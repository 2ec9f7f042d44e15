/*
 * Draws the week chart on a card: a header with the title on the left and the series total on the
 * right, then one column per day. columnRect splits the inner width evenly among the days. barRect
 * stands a bar in its column above the day label; StatsChartRules scales its height from the
 * series and the goal, and its width is capped. paintEvent uses both for each day, adding a count
 * above the bar when the rules ask for one and the short day name below. setData stores the data
 * and repaints.
 */
#include "stats/WeekChartView.h"

#include "model/L.h"
#include "stats/StatsChartRules.h"
#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kPadX = 14;
constexpr double kPadY = 12;
constexpr double kHeader = 16;
constexpr double kSpacing = 10;
constexpr double kColumnSpacing = 8;
constexpr double kCountLabel = 14;
constexpr double kDayLabel = 13;
} // namespace

WeekChartView::WeekChartView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WeekChartView::setData(const DaySeries& days, qint64 goal)
{
    m_days = days;
    m_goal = goal;
    update();
}

QRectF WeekChartView::columnRect(int index) const
{
    // At least 1, so an empty series never divides by zero.
    const int count = std::max<int>(int(m_days.size()), 1);
    const double inner = width() - 2 * kPadX;
    // At width 480 the inner width is 452; seven days leave (452 − 48) / 7 ≈ 57.7 pixels per
    // column.
    const double column = (inner - kColumnSpacing * (count - 1)) / count;
    // Columns start below the padding, header and spacing: 12 + 16 + 10 = 38.
    const double top = kPadY + kHeader + kSpacing;
    return {kPadX + index * (column + kColumnSpacing), top, column, StatsChartRules::kWeekBarsHeight};
}

QRectF WeekChartView::barRect(int index) const
{
    // Any index outside the series gives an empty rectangle rather than reading past the data.
    if (index < 0 || index >= m_days.size())
        return {};
    const QRectF column = columnRect(index);
    const double height =
        StatsChartRules::weekBarHeight(m_days.at(index).value, StatsChartRules::weekScale(m_days, m_goal));
    const double width = std::min(column.width(), StatsChartRules::kWeekBarMaxWidth);
    // The baseline sits 4 pixels above the 13-pixel day label band at the column's foot.
    const double bottom = column.bottom() - kDayLabel - 4;
    // The bar is centred in its column and grows upward from the baseline.
    return {column.center().x() - width / 2, bottom - height, width, height};
}

void WeekChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    StatsPainting::cardBackground(painter, rect(), palette);
    const QRectF header(kPadX, kPadY, width() - 2 * kPadX, kHeader);
    StatsPainting::text(painter, header, Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(13, QFont::DemiBold),
                        palette.primary(0.6),
                        L::pick(QStringLiteral("近 7 天"), QStringLiteral("Last 7 Days")));
    StatsPainting::text(painter, header, Qt::AlignRight | Qt::AlignVCenter, Fonts::system(11),
                        palette.primary(0.45), L::totalTimes(int(StatsChartRules::seriesSum(m_days))));

    for (int i = 0; i < m_days.size(); ++i) {
        const DayValue& day = m_days.at(i);
        const QRectF column = columnRect(i);
        const QRectF bar = barRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.color(StatsChartRules::weekBarTint(day.value, m_goal)));
        // On a bar lower than 10 pixels, the horizontal corner radius drops to half its height; a
        // 6-pixel bar gets 3.
        painter.drawRoundedRect(bar, std::min(5.0, bar.height() / 2), 5);

        const StatsChartRules::CountLabel label = StatsChartRules::weekCountLabel(day.value, m_goal);
        if (label != StatsChartRules::CountLabel::blank) {
            const QColor colour = label == StatsChartRules::CountLabel::green
                                      ? palette.color(NamedColor::green)
                                      : palette.primary(0.6);
            // The count sits 4 pixels above the bar's top and spans the whole column, so it
            // follows the bar's height.
            StatsPainting::text(
                painter, QRectF(column.left(), bar.top() - 4 - kCountLabel, column.width(), kCountLabel),
                Qt::AlignCenter, Fonts::system(11, QFont::DemiBold), colour, QString::number(day.value));
        }
        StatsPainting::text(
            painter, QRectF(column.left(), column.bottom() - kDayLabel, column.width(), kDayLabel),
            Qt::AlignCenter, Fonts::system(10), palette.primary(0.45), StatsChartRules::shortDay(day.date));
    }
}
