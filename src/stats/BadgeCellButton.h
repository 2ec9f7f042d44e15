#pragma once

#include "stats/BadgeWallModel.h"

#include <QAbstractButton>

// One badge on the wall: the emblem with its ring, the name and the description. It is a
// focusable button; only an earned badge reacts to a click or Space.
class BadgeCellButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit BadgeCellButton(QWidget* parent = nullptr);

    void setCell(const BadgeWallModel::Cell& cell);
    const BadgeWallModel::Cell& cell() const { return m_cell; }
    QSize sizeHint() const override { return {96, 92}; }
    QSize minimumSizeHint() const override { return {64, 92}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeWallModel::Cell m_cell;
};
