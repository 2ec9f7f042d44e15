#pragma once

#include "stats/HeatmapMode.h"
#include "store/DayValue.h"

#include <QWidget>

#include <optional>

class Motion;

// The last-30-days section: a switch between the check-in heat map and the work-time bar
// chart, which cross-fade. A work-time column is selected by a click, or with Left/Right
// and Space while the section has focus, and eases into (and out of) its selected look. A
// focus ring marks the keys' column only where the keyboard brought it, never after a
// click. Help texts come from the cell or column under the pointer.
class HeatmapSectionView final : public QWidget {
    Q_OBJECT

public:
    explicit HeatmapSectionView(QWidget* parent = nullptr);

    void setData(const DaySeries& checkIns, const DaySeries& workMinutes, qint64 goal);
    HeatmapMode mode() const { return m_mode; }
    void setMode(HeatmapMode mode);
    std::optional<int> selectedBarIndex() const { return m_selected; }

    // Hit areas, in widget coordinates.
    QRectF modeButtonRect(HeatmapMode mode) const;
    QRectF cellRect(int index) const;
    QRectF workColumnRect(int index) const;
    // The help text at a point, empty where there is none.
    QString helpAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {360, sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    double cellSide(double width) const;
    double bodyHeight(double width) const;
    QRectF bodyRect() const;
    void tapColumn(int index);
    void paintHeatmap(QPainter& painter) const;
    void paintWorkChart(QPainter& painter) const;
    // How far a column stands in its selected look, 0 to 1, while the selection moves.
    double selectedness(int index) const;

    DaySeries m_checkIns;
    DaySeries m_work;
    qint64 m_goal = 0;
    HeatmapMode m_mode = HeatmapMode::checkIns;
    std::optional<int> m_selected;
    // The column the selection left, fading out while the new one fades in.
    std::optional<int> m_deselected;
    int m_focusColumn = 29;
    // The column the keys act on is ringed only while this holds: focus came by Tab, or
    // the keys moved since the last click.
    bool m_keyboardFocus = false;
    // 0 shows the heat map, 1 the work-time chart; between, both at their share.
    Motion* m_modeShown;
    // From the old selection (0) to the new one (1).
    Motion* m_selectionMove;
};
