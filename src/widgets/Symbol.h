#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The symbols every window draws ("gear", "trophy", "bell.badge.fill", the activity
// symbols, …): our own single-colour SVGs, tinted at the moment of use.
class Symbol final {
public:
    Symbol() = delete;

    static bool exists(const QString& name);
    // A square pixmap of `size` logical pixels in `color`; null for an unknown name.
    static QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);
};
