#pragma once

#include "stats/BadgeWallModel.h"

#include <QWidget>

#include <functional>

class BadgeCellButton;
class QLabel;
class QScrollArea;

// The badge tab: how many of the 20 badges are held, the streak and cumulative grids,
// and the next goal. A click on an earned badge asks for its celebration.
class BadgeWallView final : public QWidget {
    Q_OBJECT

public:
    using Celebrate = std::function<void(const Badge&)>;

    explicit BadgeWallView(Celebrate celebrate, QWidget* parent = nullptr);

    void setModel(const BadgeWallModel& model);
    const BadgeWallModel& model() const { return m_model; }
    // Streak cells first, then the cumulative ones.
    const QList<BadgeCellButton*>& cells() const { return m_cells; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildSection(bool total);
    QRectF headerRect() const;
    QRectF nextGoalRect() const;

    Celebrate m_celebrate;
    BadgeWallModel m_model;
    QScrollArea* m_scroll;
    // Keeps the room of the next-goal card, which is drawn over it.
    QWidget* m_nextGoalSpace;
    QList<BadgeCellButton*> m_cells;
    QLabel* m_sectionTitles[2] = {nullptr, nullptr};
    QLabel* m_sectionCounts[2] = {nullptr, nullptr};
    QLabel* m_sectionIcons[2] = {nullptr, nullptr};
};
