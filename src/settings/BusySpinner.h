#pragma once

#include <QTimer>
#include <QWidget>

#include <chrono>

class QPainter;

// A small indeterminate progress wheel, turning only while it is shown.
class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    // How far the wheel turns each step, and how often.
    static constexpr int kStepDegrees = 30;
    static constexpr auto kStepInterval = std::chrono::milliseconds(80);

    explicit BusySpinner(int side = 14, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }

    // The wheel at `angle` in `color`, filling `box`.
    static void paintWheel(QPainter& painter, const QRectF& box, int angle, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_side;
    int m_angle = 0;
    QTimer m_timer;
};
