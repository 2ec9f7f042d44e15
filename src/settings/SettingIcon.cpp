/*
 * Draws a fixed 24 × 24 tile: a rounded square filled with a gradient of the named colour from the
 * current palette, with the symbol drawn in white and centred on it.
 */
#include "settings/SettingIcon.h"

#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QPainter>
#include <QPainterPath>

SettingIcon::SettingIcon(const QString& symbol, NamedColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color)
{
    setFixedSize(24, 24);
    // Clicks pass through the tile to the row beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, 24, 24);
    QPainterPath path;
    path.addRoundedRect(tile, 6, 6);
    painter.fillPath(path, Palette::gradient(Palette::current().color(m_color), tile));
    // A symbol of the 11-point system font is about 14 pixels tall.
    const int side = 14;
    const QPixmap glyph = Symbol::pixmap(m_symbol, side, Qt::white, devicePixelRatioF());
    // (24 − 14) / 2 = 5, so the glyph's corner sits at (5, 5) and the glyph is centred.
    painter.drawPixmap(QPointF((24 - side) / 2.0, (24 - side) / 2.0), glyph);
}
