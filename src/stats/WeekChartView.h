#pragma once

#include "store/DayValue.h"

#include <QWidget>

// The last-7-days chart: one bar per day, green once the goal is met, pale below it,
// grey on a day without check-ins, with the count above and the day below.
class WeekChartView final : public QWidget {
    Q_OBJECT

public:
    explicit WeekChartView(QWidget* parent = nullptr);

    void setData(const DaySeries& days, qint64 goal);
    const DaySeries& days() const { return m_days; }
    // The bar of day `index`, in widget coordinates.
    QRectF barRect(int index) const;
    QSize sizeHint() const override { return {480, 190}; }
    QSize minimumSizeHint() const override { return {240, 190}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF columnRect(int index) const;

    DaySeries m_days;
    qint64 m_goal = 0;
};
