/*
 * Renders named single-colour SVG symbols from the widget resource bundle into tinted pixmaps
 * sized for the device pixel ratio. The bundle is registered lazily, the first time a resource
 * path is built. exists() rejects empty names and names containing a slash before checking for the
 * file, so a name only ever selects a file directly in the icons folder. pixmap() keeps every
 * pixmap it renders in a static cache keyed by name, size, colour and ratio.
 */
#include "widgets/Symbol.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

// Resources of a static library must be registered by hand, once.
static void registerWidgetResources()
{
    Q_INIT_RESOURCE(widgets);
}

namespace {
QString resourcePath(const QString& name)
{
    // The comma expression runs the registration inside a function-local static initialiser, so it
    // happens exactly once, on the first call.
    static const bool registered = (registerWidgetResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/widgets/icons/%1.svg").arg(name);
}
} // namespace

bool Symbol::exists(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

QPixmap Symbol::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    if (size <= 0 || !exists(name))
        return {};
    // The panel and the cards ask for the same few pictures at every rebuild.
    static QHash<QString, QPixmap> cache;
    // Two requests share a cached pixmap only when all four parts match, so any change of colour
    // or ratio renders a new one.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid())
        return {};
    // The image size is the logical size times the ratio, rounded up: 24 at ratio 1.5 gives a
    // 36-pixel image, and 24 at 1.25 gives 30.
    const int side = qCeil(size * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Keep the drawn shape, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    // With the ratio set, the pixmap draws at `size` logical pixels rather than at `side`.
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}
