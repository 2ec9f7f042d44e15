#pragma once

#include "widgets/NamedColor.h"

#include <QAbstractButton>

// An on/off switch: a rounded track with a round knob, tinted when on. It takes keyboard
// focus (Space toggles it) and carries the row's label as its accessible name.
class SwitchButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchButton(QWidget* parent = nullptr, NamedColor tint = NamedColor::green);

    void setTint(NamedColor tint);
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NamedColor m_tint;
};
