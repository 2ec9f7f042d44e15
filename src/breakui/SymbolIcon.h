#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The card's symbols ("bell.badge.fill", "checkmark.circle.fill", the activity symbols, …),
// drawn from our own single-colour SVGs and tinted at the moment of use.
class SymbolIcon final {
public:
    SymbolIcon() = delete;

    static bool exists(const QString& name);
    // A square pixmap of `pixelSize` logical pixels in `color`; null for an unknown name.
    static QPixmap pixmap(const QString& name, int pixelSize, const QColor& color,
                          qreal devicePixelRatio = 1.0);
};
