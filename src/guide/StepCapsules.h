#pragma once

#include <QWidget>

class Motion;

// The setup guide's progress: one capsule per page, the current one wide, those up to
// it green. Moving from one page to another eases the width and colour across.
class StepCapsules final : public QWidget {
    Q_OBJECT

public:
    StepCapsules(int count, int current, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int current() const { return m_current; }
    // Eases the wide capsule over to `page`.
    void moveTo(int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current;
    // Where the wide capsule stands, between two pages while it moves.
    Motion* m_position;
};
