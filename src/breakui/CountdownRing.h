#pragma once

#include "widgets/Palette.h"

#include <QWidget>

class QLabel;
class QPainterPath;

// The break countdown ring: a faint track, an orange arc of the time still to go that
// starts at 12 o'clock and runs clockwise, and the time and phase texts in its centre.
class CountdownRing final : public QWidget {
    Q_OBJECT

public:
    struct Metrics {
        int side = 0;
        int lineWidth = 0;
        double trackOpacity = 0.0;
        int centreSpacing = 0;
        static Metrics fullscreen();
        static Metrics compact();
    };

    CountdownRing(bool fullscreen, const Palette& palette, QWidget* parent = nullptr);

    // 0 (empty) to 1 (full); values outside are clamped.
    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setTexts(const QString& time, const QString& phaseLabel);

    // The arc of `progress` on `circle`: from 12 o'clock, clockwise.
    static QPainterPath arcPath(const QRectF& circle, double progress);
    // The part of a ring of `side` pixels (stroked `lineWidth` wide) that differs between
    // the arcs of two progress values: the stretch of the circle between their ends.
    static QRegion changedRegion(double from, double to, int side, int lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Metrics m_metrics;
    Palette m_palette;
    double m_progress = 0.0;
    QLabel* m_time;
    QLabel* m_phase;
};
