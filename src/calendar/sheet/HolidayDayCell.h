#pragma once

#include "calendar/HolidaySheetRules.h"

#include <QAbstractButton>
#include <QColor>

// One day of the month grid: its number on a rounded tile tinted by the day's kind, a
// dot for a named official day, and a ring while it is selected.
class HolidayDayCell final : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        QString number;
        bool bold = false;
        QColor text;
        QColor fill;
        // Invalid: no dot.
        QColor dot;
        // Invalid: no ring.
        QColor ring;
    };

    explicit HolidayDayCell(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    QSize sizeHint() const override { return {36, 36}; }
    QSize minimumSizeHint() const override { return {10, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
