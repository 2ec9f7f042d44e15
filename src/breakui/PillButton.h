#pragma once

#include "breakui/CardButton.h"
#include "widgets/Palette.h"

#include <QFont>

// A capsule-shaped secondary choice of the alert; its label and capsule brighten while
// the pointer is over it. Subclasses give the label.
class PillButton : public CardButton {
    Q_OBJECT

public:
    PillButton(bool fullscreen, const Palette& palette, QWidget* parent = nullptr);

    bool isFullscreen() const { return m_fullscreen; }
    QColor labelColor() const;
    QColor capsuleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The label's size without padding, and its drawing inside `labelRect`.
    virtual QSize labelSize() const = 0;
    virtual void paintLabel(QPainter& painter, const QRect& labelRect) const = 0;
    virtual QMargins padding() const = 0;

private:
    bool m_fullscreen;
    Palette m_palette;
};
