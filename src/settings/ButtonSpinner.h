#pragma once

#include <QObject>
#include <QTimer>

class QAbstractButton;

// The small progress wheel inside a button, in the icon's place beside the button's text,
// turning while something runs. It turns only while the button is shown.
class ButtonSpinner final : public QObject {
    Q_OBJECT

public:
    explicit ButtonSpinner(QAbstractButton* button, int side = 14);

    // Starts or stops the wheel. Stopped, the button has no icon until its owner gives one.
    void setSpinning(bool spinning);
    bool isSpinning() const { return m_spinning; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintFrame();
    void followVisibility();

    QAbstractButton* m_button;
    int m_side;
    int m_angle = 0;
    bool m_spinning = false;
    QTimer m_timer;
};
