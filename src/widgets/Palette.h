#pragma once

#include "widgets/NamedColor.h"

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

// Every colour our windows draw with, in a light and a dark variant: the named accent
// colours, the text colours and the floating card's background.
class Palette final {
public:
    explicit Palette(bool dark) : m_dark(dark) {}

    // Dark when the application's window colour is dark.
    static Palette current();

    // The toolkit palette of our own light or dark look: one colour for each role, and
    // dimmed texts for disabled controls.
    QPalette toolkit() const;

    bool isDark() const { return m_dark; }
    QColor color(NamedColor name) const;
    QColor color(Tint tint) const;
    static QColor fixed(FixedColor name);
    // The eight confetti colours, by index (taken modulo 8).
    static QColor confetti(int index);
    // The panels' and windows' text colour at an opacity.
    QColor primary(double opacity = 1.0) const;
    // The dimmed text of captions, subtitles and section titles.
    QColor secondary() const { return primary(0.55); }

    // The break card's text colours (translucent, so they take on the card's tint).
    QColor cardText() const;
    QColor cardSecondaryText() const;
    QColor cardBackground() const;
    QColor cardBorder() const;

    // `color` at opacity `opacity` (multiplied with the colour's own alpha).
    static QColor withOpacity(QColor color, double opacity);
    // A slight vertical gradient: a lighter tint at the top down to the colour itself.
    static QLinearGradient gradient(const QColor& color, const QRectF& rect);

private:
    bool m_dark;
};
