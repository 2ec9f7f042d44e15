#pragma once

#include "widgets/Motion.h"

#include <QWidget>

class QGraphicsOpacityEffect;

// A control and the success mark that stands in its place for a while: the one fades out
// as the other fades in. Both keep one place, as big as the larger of the two, each
// aligned in it as asked. While the mark shows (or is on its way) the control takes no
// clicks.
class MarkSwap final : public QWidget {
    Q_OBJECT

public:
    MarkSwap(QWidget* control, QWidget* mark, Qt::Alignment alignment, QWidget* parent = nullptr);

    // Fades to the mark (or back to the control) over `spec`.
    void setMarked(bool marked, Motion::Spec spec);
    // The mark (or the control) at once.
    void setMarkedNow(bool marked);
    // Where it is going.
    bool isMarked() const { return m_motion->target() > 0.0; }
    // How far the mark has come in: 0 only the control, 1 only the mark.
    double markShown() const { return m_motion->value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void place();

    QWidget* m_control;
    QWidget* m_mark;
    Qt::Alignment m_alignment;
    Motion* m_motion;
    QGraphicsOpacityEffect* m_controlFade;
    QGraphicsOpacityEffect* m_markFade;
};
