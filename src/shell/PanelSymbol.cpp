/*
 * Loads monochrome SVG icons from the shell's Qt resources and returns them scaled and tinted in
 * one colour. Each result is cached under its name, size, colour and pixel ratio.
 */
#include "shell/PanelSymbol.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered by hand.
static void registerShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {
QString resourcePath(const QString& name)
{
    // The function-static initialiser runs registerShellResources once, on the first lookup.
    static const bool registered = (registerShellResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/shell/icons/%1.svg").arg(name);
}
} // namespace

bool PanelSymbol::exists(const QString& name)
{
    // A name containing '/' is refused, so a name can only refer to a file directly in the icons
    // folder.
    return !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

QPixmap PanelSymbol::pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    // An unknown name or a non-positive size gives a null pixmap.
    if (!exists(name) || size <= 0)
        return {};
    static QHash<QString, QPixmap> cache;
    // The pixel ratio is part of the key: the same icon at ratio 1 and ratio 2 is cached as two
    // entries.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(name).arg(size).arg(color.rgba()).arg(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;

    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(name));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the rendered shape's alpha and replaces all of its colours with the single
    // tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    // The pixmap holds size × ratio physical pixels; the ratio makes it paint at size logical
    // pixels.
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}
