/*
 * Draws emoji glyphs to pixmaps and keeps them, with their blurred shadows, in function-local
 * static hashes keyed by every argument. The first request pays for drawing and later ones return
 * the stored pixmap. Entries are only ever inserted, never removed. `shadow` draws from `pixmap`,
 * so asking for a shadow also fills the glyph cache.
 */
#include "stats/EmojiPixmaps.h"

#include "stats/SoftShadow.h"
#include "widgets/Fonts.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtMath>

QPixmap EmojiPixmaps::pixmap(const QString& emoji, int pixelSize, qreal devicePixelRatio, bool grey)
{
    static QHash<QString, QPixmap> cache;
    // The ratio is part of the key because the image size in device pixels depends on it.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(emoji).arg(pixelSize).arg(devicePixelRatio).arg(grey);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    // Room around the glyph: colour emoji are drawn a little wider than their size.
    const int side = qCeil(pixelSize * 1.3 * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so painting has ended before the pixels are read and
        // converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(Fonts::emoji(qRound(pixelSize * devicePixelRatio)));
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, emoji);
    }
    if (grey) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = line[x];
                // In premultiplied colour, each channel is already scaled by alpha, so the
                // weighted grey is scaled the same way and stays no larger than alpha.
                const int level = qGray(pixel); // premultiplied stays premultiplied
                line[x] = qRgba(level, level, level, qAlpha(pixel));
            }
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}

QPixmap EmojiPixmaps::shadow(const QString& emoji, int pixelSize, qreal devicePixelRatio,
                             const QColor& colour, double radius)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(emoji)
                            .arg(pixelSize)
                            .arg(devicePixelRatio)
                            .arg(colour.name(QColor::HexArgb))
                            .arg(radius);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    // The shadow is always cast by the coloured glyph. The ratio is set on the image so
    // `SoftShadow::of` sees the logical size.
    QImage glyph = pixmap(emoji, pixelSize, devicePixelRatio).toImage();
    glyph.setDevicePixelRatio(devicePixelRatio);
    const QPixmap result = QPixmap::fromImage(SoftShadow::of(glyph, colour, radius));
    cache.insert(key, result);
    return result;
}
