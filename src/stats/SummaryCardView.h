#pragma once

#include "stats/StatsSummary.h"

#include <QWidget>

// One summary card: a tinted circle with its symbol (and for "Today" a progress ring),
// the value and the label.
class SummaryCardView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 88;

    explicit SummaryCardView(QWidget* parent = nullptr);

    void setCard(const StatsSummary::Card& card);
    const StatsSummary::Card& card() const { return m_card; }
    QSize sizeHint() const override { return {160, kHeight}; }
    QSize minimumSizeHint() const override { return {60, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatsSummary::Card m_card;
};
