#pragma once

#include <QWidget>

// The setup guide's progress: one capsule per page, the current one wide, those up to
// it green.
class StepCapsules final : public QWidget {
    Q_OBJECT

public:
    StepCapsules(int count, int current, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
};
