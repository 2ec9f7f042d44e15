#pragma once

#include "widgets/Motion.h"

#include <QWidget>

class QGraphicsOpacityEffect;

// Shows or hides one widget by growing or shrinking the room it takes while it fades in
// or out; with the slide entrance it also moves in from the top edge of that room. Fully
// shown it is exactly the widget at its natural height; fully hidden it is hidden.
class RevealBox final : public QWidget {
    Q_OBJECT

public:
    enum class Entrance { grow, slideFromTop };

    RevealBox(QWidget* content, Motion::Spec spec, Entrance entrance, QWidget* parent = nullptr);

    // Eases to shown or hidden.
    void setRevealed(bool revealed);
    // Shown or hidden at once.
    void setRevealedNow(bool revealed);
    // Where it is going.
    bool isRevealed() const { return m_motion->target() > 0.0; }
    // How much of the content shows: 0 hidden, 1 whole.
    double fraction() const { return m_motion->value(); }
    QWidget* content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // A hide ran to its end.
    void concealed();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int naturalHeight(int width) const;
    int shownHeight(int naturalHeight) const;
    // Follows the present value: the room it asks for and where the content stands.
    void apply();
    void place();

    QWidget* m_content;
    Entrance m_entrance;
    Motion* m_motion;
    QGraphicsOpacityEffect* m_fade;
};
