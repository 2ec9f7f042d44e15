/*
 * A card widget for the last 30 days that shows either a check-in grid or a work-time bar chart,
 * cross-fading between them. `setData` supplies both series and the goal. The rects for cells,
 * columns, mode buttons and body are recomputed from the width each time, and painting, clicks and
 * tooltips all use them, so hit areas match what is drawn. `m_modeShown` runs from 0 (check-ins)
 * to 1 (work time), and `m_selectionMove` runs from 0 to 1 after each tap. Every change of either
 * value triggers a repaint. The height is fixed from the width on every resize so the cells stay
 * square.
 */
#include "stats/HeatmapSectionView.h"

#include "model/L.h"
#include "stats/StatsChartRules.h"
#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"
#include "widgets/Motion.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPadX = 14;
constexpr double kPadY = 12;
constexpr double kHeader = 24;
constexpr double kSpacing = 10;
constexpr double kGap = 4;
// With ten columns, 30 days make three rows.
constexpr int kColumns = 10;
constexpr double kLegend = 14;
constexpr double kWorkLabel = 12;

QString modeTitle(HeatmapMode mode)
{
    return mode == HeatmapMode::checkIns ? L::pick(QStringLiteral("打卡次数"), QStringLiteral("Check-ins"))
                                         : L::pick(QStringLiteral("工作时长"), QStringLiteral("Work Time"));
}
} // namespace

HeatmapSectionView::HeatmapSectionView(QWidget* parent)
    : QWidget(parent), m_modeShown(new Motion(this, Motion::crossFade)),
      m_selectionMove(new Motion(this, Motion::barTap, 1.0))
{
    connect(m_modeShown, &Motion::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_selectionMove, &Motion::valueChanged, this, qOverload<>(&QWidget::update));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeatmapSectionView::setData(const DaySeries& checkIns, const DaySeries& workMinutes, qint64 goal)
{
    m_checkIns = checkIns;
    m_work = workMinutes;
    m_goal = goal;
    // Keeps the keyboard column inside the new work series; an empty series gives column 0.
    m_focusColumn = std::clamp(m_focusColumn, 0, std::max(int(m_work.size()) - 1, 0));
    update();
}

void HeatmapSectionView::setMode(HeatmapMode mode)
{
    // Choosing the shown mode again does not restart the cross-fade.
    if (m_mode == mode)
        return;
    m_mode = mode;
    m_modeShown->animateTo(mode == HeatmapMode::workTime ? 1.0 : 0.0);
    update();
}

double HeatmapSectionView::cellSide(double width) const
{
    // Ten cells and nine gaps share the width inside the padding. Width 740 gives (740 − 28 − 36)
    // / 10 = 67.6, and no cell is narrower than 10.
    return std::max((width - 2 * kPadX - kGap * (kColumns - 1)) / kColumns, 10.0);
}

double HeatmapSectionView::bodyHeight(double width) const
{
    // The heat map sets the height; the work-time chart takes the same space.
    const int rows = std::max(1, int((std::max<qsizetype>(m_checkIns.size(), 30) + kColumns - 1) / kColumns));
    return rows * cellSide(width) + (rows - 1) * kGap + kGap + 4 + kLegend;
}

int HeatmapSectionView::heightForWidth(int width) const
{
    return int(std::ceil(kPadY * 2 + kHeader + kSpacing + bodyHeight(width)));
}

QSize HeatmapSectionView::sizeHint() const
{
    return {740, heightForWidth(740)};
}

void HeatmapSectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Square cells: the height follows the width the layout gave.
    setFixedHeight(heightForWidth(width()));
}

QRectF HeatmapSectionView::bodyRect() const
{
    return {kPadX, kPadY + kHeader + kSpacing, width() - 2 * kPadX, bodyHeight(width())};
}

QRectF HeatmapSectionView::modeButtonRect(HeatmapMode mode) const
{
    const QFontMetricsF metrics(Fonts::system(11, QFont::DemiBold));
    const double workWidth = metrics.horizontalAdvance(modeTitle(HeatmapMode::workTime)) + 20;
    const double checkWidth = metrics.horizontalAdvance(modeTitle(HeatmapMode::checkIns)) + 20;
    const double right = width() - kPadX - 2;
    // Both buttons sit right-aligned in the header, with work time at the edge and check-ins just
    // to its left, each 20 px wider than its text.
    const QRectF work(right - workWidth, kPadY + 2, workWidth, kHeader - 4);
    if (mode == HeatmapMode::workTime)
        return work;
    return {work.left() - checkWidth, kPadY + 2, checkWidth, kHeader - 4};
}

QRectF HeatmapSectionView::cellRect(int index) const
{
    const QRectF body = bodyRect();
    const double side = cellSide(width());
    const int row = index / kColumns;
    const int column = index % kColumns;
    // Days fill the grid row by row: day 13 sits in row 1, column 3.
    return {body.left() + column * (side + kGap), body.top() + row * (side + kGap), side, side};
}

QRectF HeatmapSectionView::workColumnRect(int index) const
{
    const QRectF body = bodyRect();
    // At least one column is assumed, so an empty series never divides by zero.
    const int count = std::max<int>(int(m_work.size()), 1);
    // All days share the body width with 2 px between bars. For example, a width of 712 with 30
    // days gives (712 − 58) / 30 = 21.8.
    const double column = (body.width() - 2 * (count - 1)) / count;
    // The header line of the chart sits above the bars.
    const double top = body.top() + 20;
    return {body.left() + index * (column + 2), top, column, body.bottom() - top};
}

void HeatmapSectionView::tapColumn(int index)
{
    // The previous selection is kept so it can fade out while the new one fades in. The motion
    // restarts from 0 so both fades run in step.
    m_deselected = m_selected;
    m_selected = StatsChartRules::selectAfterTap(m_selected, index);
    m_focusColumn = index;
    m_selectionMove->setValue(0.0);
    m_selectionMove->animateTo(1.0);
    update();
}

// At motion 0.3, the newly selected column is 0.3 selected and the one left behind is 0.7. If both
// are the same column, the sum is capped at 1.
double HeatmapSectionView::selectedness(int index) const
{
    const double moved = m_selectionMove->value();
    double amount = 0;
    if (m_selected == index)
        amount += moved;
    if (m_deselected == index)
        amount += 1.0 - moved;
    return std::min(amount, 1.0);
}

// Only the shown mode's items are searched. An empty string means the point is over none of them.
QString HeatmapSectionView::helpAt(const QPointF& point) const
{
    if (m_mode == HeatmapMode::checkIns) {
        for (int i = 0; i < m_checkIns.size(); ++i) {
            if (cellRect(i).contains(point))
                return StatsChartRules::heatHelp(m_checkIns.at(i));
        }
        return {};
    }
    for (int i = 0; i < m_work.size(); ++i) {
        if (workColumnRect(i).contains(point))
            return StatsChartRules::workHelp(m_work.at(i));
    }
    return {};
}

void HeatmapSectionView::mousePressEvent(QMouseEvent* event)
{
    // A click always ends the keyboard focus ring, even when it hits nothing.
    m_keyboardFocus = false;
    update();
    const QPointF at = event->position();
    // The mode buttons are checked first. In check-in mode the cells do not react to clicks.
    for (HeatmapMode mode : {HeatmapMode::checkIns, HeatmapMode::workTime}) {
        if (modeButtonRect(mode).contains(at)) {
            setMode(mode);
            return;
        }
    }
    if (m_mode == HeatmapMode::workTime) {
        for (int i = 0; i < m_work.size(); ++i) {
            if (workColumnRect(i).contains(at)) {
                tapColumn(i);
                return;
            }
        }
    }
    // Clicks that hit nothing are passed on to the base class.
    QWidget::mousePressEvent(event);
}

void HeatmapSectionView::keyPressEvent(QKeyEvent* event)
{
    // The arrows move the focus column within the series, and Space taps it. They only act in
    // work-time mode with data; other keys go to the base class.
    if (m_mode == HeatmapMode::workTime && !m_work.isEmpty()) {
        switch (event->key()) {
        case Qt::Key_Left:
            m_keyboardFocus = true;
            m_focusColumn = std::max(m_focusColumn - 1, 0);
            update();
            return;
        case Qt::Key_Right:
            m_keyboardFocus = true;
            m_focusColumn = std::min(m_focusColumn + 1, int(m_work.size()) - 1);
            update();
            return;
        case Qt::Key_Space:
            m_keyboardFocus = true;
            tapColumn(m_focusColumn);
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void HeatmapSectionView::focusInEvent(QFocusEvent* event)
{
    // Back with its window (or a closed popup), the ring stays as the keys last left it.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    case Qt::MouseFocusReason:
        m_keyboardFocus = false;
        break;
    default:
        break;
    }
    QWidget::focusInEvent(event);
}

bool HeatmapSectionView::event(QEvent* event)
{
    // Returning true stops the base class from showing its own tooltip. A point over nothing hides
    // any tooltip already shown.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = helpAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void HeatmapSectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    StatsPainting::cardBackground(painter, rect(), palette);
    StatsPainting::text(painter, QRectF(kPadX, kPadY, width() / 2.0, kHeader),
                        Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(13, QFont::DemiBold),
                        palette.primary(0.6),
                        L::pick(QStringLiteral("近 30 天"), QStringLiteral("Last 30 Days")));

    // The mode switch.
    const QRectF both = modeButtonRect(HeatmapMode::checkIns).united(modeButtonRect(HeatmapMode::workTime));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.primary(0.06));
    // One shared pill, 2 px larger on each side, sits behind both buttons.
    painter.drawRoundedRect(both.adjusted(-2, -2, 2, 2), 7, 7);
    const double work = m_modeShown->value();
    for (HeatmapMode mode : {HeatmapMode::checkIns, HeatmapMode::workTime}) {
        const QRectF button = modeButtonRect(mode);
        const bool selected = mode == m_mode;
        // The selected look moves over with the cross-fade.
        const double shown = mode == HeatmapMode::workTime ? work : 1 - work;
        if (shown > 0) {
            painter.setPen(Qt::NoPen);
            // On a dark palette the highlight is a faint primary tint; on a light one it is white.
            painter.setBrush(palette.isDark() ? palette.primary(0.16 * shown)
                                              : QColor(255, 255, 255, int(230 * shown)));
            painter.drawRoundedRect(button, 5, 5);
        }
        StatsPainting::text(painter, button, Qt::AlignCenter,
                            Fonts::system(11, selected ? QFont::DemiBold : QFont::Normal),
                            palette.primary(0.6 + 0.4 * shown), modeTitle(mode));
    }

    // Both bodies keep their places; only their shares of the opacity change.
    if (work < 1) {
        painter.setOpacity(1 - work);
        paintHeatmap(painter);
    }
    if (work > 0) {
        painter.setOpacity(work);
        paintWorkChart(painter);
    }
}

void HeatmapSectionView::paintHeatmap(QPainter& painter) const
{
    const Palette palette = Palette::current();
    for (int i = 0; i < m_checkIns.size(); ++i) {
        const DayValue& day = m_checkIns.at(i);
        const QRectF cell = cellRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            palette.color(StatsChartRules::heatTint(StatsChartRules::heatRatio(day.value, m_goal))));
        painter.drawRoundedRect(cell, 4, 4);
        const QString dayText = StatsChartRules::heatDay(day.date);
        // A day without a check-in shows only its date, faintly. Otherwise the date sits above the
        // count in white.
        if (day.value < 1) {
            StatsPainting::text(painter, cell, Qt::AlignCenter, Fonts::system(10), palette.primary(0.2),
                                dayText);
        } else {
            const QRectF upper(cell.left(), cell.center().y() - 13, cell.width(), 13);
            const QRectF lower(cell.left(), cell.center().y() + 1, cell.width(), 12);
            StatsPainting::text(painter, upper, Qt::AlignCenter, Fonts::system(10),
                                QColor(255, 255, 255, 179), dayText);
            StatsPainting::text(painter, lower, Qt::AlignCenter, Fonts::system(9, QFont::DemiBold),
                                QColor(255, 255, 255, 204), QString::number(day.value));
        }
    }

    // Legend, centred under the grid.
    const QString less = L::pick(QStringLiteral("少"), QStringLiteral("Less"));
    const QString more = L::pick(QStringLiteral("多"), QStringLiteral("More"));
    const QFont font = Fonts::system(10);
    const QFontMetricsF metrics(font);
    // The width assumes five 14 px swatches and six 5 px gaps between the two words and the
    // swatches.
    const double total = metrics.horizontalAdvance(less) + metrics.horizontalAdvance(more) + 5 * 14 + 6 * 5;
    const QRectF body = bodyRect();
    double x = body.center().x() - total / 2;
    const double y = body.bottom() - kLegend;
    const QColor words = palette.primary(0.45);
    StatsPainting::text(painter, QRectF(x, y, metrics.horizontalAdvance(less), kLegend), Qt::AlignCenter,
                        font, words, less);
    x += metrics.horizontalAdvance(less) + 5;
    for (double ratio : StatsChartRules::kLegendRatios) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.color(StatsChartRules::heatTint(ratio)));
        painter.drawRoundedRect(QRectF(x, y, 14, 14), 2, 2);
        x += 14 + 5;
    }
    StatsPainting::text(painter, QRectF(x, y, metrics.horizontalAdvance(more), kLegend), Qt::AlignCenter,
                        font, words, more);
}

void HeatmapSectionView::paintWorkChart(QPainter& painter) const
{
    const Palette palette = Palette::current();
    const QRectF body = bodyRect();
    const StatsChartRules::WorkHeader header = StatsChartRules::workHeader(m_work, m_selected);
    const QFont plain = Fonts::system(11);
    const QFont strong = Fonts::system(11, QFont::DemiBold);
    const QRectF line(body.left(), body.top(), body.width(), 16);
    const QColor blue = palette.color(NamedColor::blue);
    const QColor faint = palette.primary(0.45);
    // Right-aligned pair: the second text at the edge, the first before it.
    const QFont secondFont = header.showsSelection ? plain : strong;
    const double secondWidth = QFontMetricsF(secondFont).horizontalAdvance(header.second);
    StatsPainting::text(painter, line, Qt::AlignRight | Qt::AlignVCenter, secondFont,
                        header.showsSelection ? faint : blue, header.second);
    StatsPainting::text(painter, line.adjusted(0, 0, -secondWidth - 6, 0), Qt::AlignRight | Qt::AlignVCenter,
                        header.showsSelection ? strong : plain, header.showsSelection ? blue : faint,
                        header.first);

    const double scale = StatsChartRules::workScale(m_work);
    for (int i = 0; i < m_work.size(); ++i) {
        const DayValue& day = m_work.at(i);
        const QRectF column = workColumnRect(i);
        const double selected = selectedness(i);
        // The bar's room leaves out the date label and a 2 px gap above it.
        const double available = column.height() - kWorkLabel - 2;
        const double height = StatsChartRules::workBarHeight(day.value, scale, available);
        const QRectF bar(column.left(), column.bottom() - kWorkLabel - 2 - height, column.width(), height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StatsPainting::mixed(palette.color(StatsChartRules::workBarTint(day.value, false)),
                                              palette.color(StatsChartRules::workBarTint(day.value, true)),
                                              selected));
        // The horizontal radius is at most half the bar's height, so short bars keep a sensible
        // shape.
        painter.drawRoundedRect(bar, std::min(3.0, bar.height() / 2), 3);
        StatsPainting::text(
            painter, QRectF(column.left() - 2, column.bottom() - kWorkLabel, column.width() + 4, kWorkLabel),
            Qt::AlignCenter, Fonts::system(7), palette.primary(0.45 + 0.55 * selected),
            StatsChartRules::heatDay(day.date));
        // The dotted ring shows only while the widget has focus, the keyboard last moved it, and
        // this is the focused column.
        if (hasFocus() && m_keyboardFocus && i == m_focusColumn) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Palette::withOpacity(blue, 0.8), 1.2, Qt::DotLine));
            painter.drawRoundedRect(column.adjusted(-1, -1, 1, 1), 3, 3);
        }
    }
}
