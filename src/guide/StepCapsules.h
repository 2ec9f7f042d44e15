#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The setup guide's progress: one capsule per page, the current one wide, those up to
// it green. Moving from one page to another eases the width and colour across.
class StepCapsules final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 250;

    StepCapsules(int count, int from, int to, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int current() const { return m_current; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
    // Where the wide capsule stands, between two pages while it moves.
    double m_position;
    QVariantAnimation m_animation;
};
