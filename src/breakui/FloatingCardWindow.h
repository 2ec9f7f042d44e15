#pragma once

#include "model/BreakPosition.h"
#include "widgets/Palette.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QScreen;

// The floating break card: a frameless, always-on-top window with a translucent rounded
// background and its own soft shadow, holding the compact card. It follows the size of
// its content with the top edge fixed and can be dragged by its background.
class FloatingCardWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 14;

    // `takeFocus` false shows the card without activating it (the alert must not take
    // the keyboard from the application the user is typing in). Without `translucent`
    // (no compositor) the card is drawn opaque, square and without a shadow.
    FloatingCardWindow(QWidget* content, const Palette& palette, bool takeFocus, bool translucent = true);

    // The space around the card that only the shadow uses.
    QMargins shadowMargins() const;
    // The card itself (without the shadow) in global coordinates.
    QRect cardGeometry() const;
    // Places the card at `position` in the available area of `screen`.
    void placeOn(QScreen* screen, BreakPosition position);
    bool takesFocus() const { return m_takeFocus; }
    // The card's colours changed (the look switched while it is shown).
    void setCardPalette(const Palette& palette);
    const Palette& cardPalette() const { return m_palette; }
    void present();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage& shadow();

    Palette m_palette;
    bool m_takeFocus;
    bool m_translucent;
    QImage m_shadow;
    std::optional<QPoint> m_dragOffset;
};
