#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate progress wheel, turning only while it is shown.
class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(int side = 14, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_side;
    int m_angle = 0;
    QTimer m_timer;
};
