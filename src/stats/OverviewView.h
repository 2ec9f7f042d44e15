#pragma once

#include "stats/StatsSummary.h"

#include <QWidget>

// The overview column: a title and the rows of days in use, active days, the daily
// average, the best day and, when there were skips today, their count.
class OverviewView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 200;

    explicit OverviewView(QWidget* parent = nullptr);

    void setRows(const QList<StatsSummary::Row>& rows);
    const QList<StatsSummary::Row>& rows() const { return m_rows; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<StatsSummary::Row> m_rows;
};
