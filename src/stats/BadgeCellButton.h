#pragma once

#include "stats/BadgeWallModel.h"
#include "stats/FittedText.h"

#include <QAbstractButton>

// One badge on the wall: the emblem with its ring, the name and the description. It is a
// focusable button; only an earned badge reacts to a click or Space.
class BadgeCellButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit BadgeCellButton(QWidget* parent = nullptr);

    void setCell(const BadgeWallModel::Cell& cell);
    const BadgeWallModel::Cell& cell() const { return m_cell; }
    // The name and the description as set at a cell width: smaller, or on two lines, where
    // the width asks for it.
    FittedText nameText(double width) const;
    FittedText descriptionText(double width) const;
    QSize sizeHint() const override { return {96, heightForWidth(96)}; }
    QSize minimumSizeHint() const override { return {64, heightForWidth(64)}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BadgeWallModel::Cell m_cell;
};
