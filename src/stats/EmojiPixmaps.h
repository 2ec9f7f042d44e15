#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Pictograms drawn once from the colour emoji font and kept: the wall, the card and the
// celebration ask for the same few at every paint. A grey one is the same glyph with its
// colour taken out, for a badge still locked.
class EmojiPixmaps final {
public:
    EmojiPixmaps() = delete;

    // A square pixmap of `pixelSize` logical pixels holding the glyph centred.
    static QPixmap pixmap(const QString& emoji, int pixelSize, qreal devicePixelRatio, bool grey = false);
    // The glyph's drop shadow in `colour`, blurred over `radius`: the pixmap above grown by
    // `SoftShadow::margin()` on every side, so it lies centred under the glyph.
    static QPixmap shadow(const QString& emoji, int pixelSize, qreal devicePixelRatio, const QColor& colour,
                          double radius);
};
