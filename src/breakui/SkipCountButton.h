#pragma once

#include "breakui/CardButton.h"
#include "widgets/Palette.h"

// The skip button of the break countdown, showing how many of the needed clicks were
// made ("Skip (1/3)"). Dimmed and inert while disabled (the settings preview).
class SkipCountButton final : public CardButton {
    Q_OBJECT

public:
    SkipCountButton(bool fullscreen, const Palette& palette, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins padding() const;

    bool m_fullscreen;
    Palette m_palette;
};
