/*
 * A pill button that keeps the minute count it was built with, so a click can report that number
 * rather than parse its text.
 */
#pragma once

#include "breakui/PillButton.h"

// One snooze choice of the alert: "2 min", "5 min", "10 min".
class SnoozePillButton final : public PillButton {
    Q_OBJECT

public:
    SnoozePillButton(int minutes, bool fullscreen, const Palette& palette, QWidget* parent = nullptr);

    // The count given to the constructor, never changed afterwards.
    int minutes() const { return m_minutes; }

protected:
    QSize labelSize() const override;
    void paintLabel(QPainter& painter, const QRect& labelRect) const override;
    QMargins padding() const override;

private:
    QFont labelFont() const;

    int m_minutes;
};
