/*
 * Finds a named SVG among the compiled resources and renders it into a square transparent image at
 * device pixels. It then repaints every drawn pixel in one colour. exists registers the resource
 * bundle before any lookup, and pixmap checks exists first, so each path registers the bundle
 * before reading it.
 */
#include "breakui/SymbolIcon.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

// The resources live in a static library, so they are registered on first use.
static void ensureResources()
{
    // A function-local static runs the lambda once, even under concurrent first calls.
    static const bool registered = [] {
        Q_INIT_RESOURCE(breakui);
        return true;
    }();
    Q_UNUSED(registered);
}

static QString resourcePath(const QString& name)
{
    return QStringLiteral(":/breakui/icons/%1.svg").arg(name);
}

bool SymbolIcon::exists(const QString& name)
{
    ensureResources();
    return !name.isEmpty() && QFile::exists(resourcePath(name));
}

QPixmap SymbolIcon::pixmap(const QString& name, int pixelSize, const QColor& color, qreal devicePixelRatio)
{
    if (!exists(name) || pixelSize <= 0)
        return {};
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid())
        return {};
    // Device pixels, rounded up: 14 logical pixels at ratio 1.25 gives 17.5, so 18.
    const int side = qCeil(pixelSize * devicePixelRatio);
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
    // The ratio makes painters draw the image at pixelSize logical pixels.
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}
