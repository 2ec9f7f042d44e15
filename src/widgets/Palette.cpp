#include "widgets/Palette.h"

#include <QGuiApplication>
#include <QPalette>

Palette Palette::current()
{
    return Palette(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

QColor Palette::color(NamedColor name) const
{
    switch (name) {
    case NamedColor::green:
        return m_dark ? QColor(0x30, 0xd1, 0x58) : QColor(0x34, 0xc7, 0x59);
    case NamedColor::orange:
        return m_dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xff, 0x95, 0x00);
    case NamedColor::red:
        return m_dark ? QColor(0xff, 0x45, 0x3a) : QColor(0xff, 0x3b, 0x30);
    case NamedColor::blue:
        return m_dark ? QColor(0x0a, 0x84, 0xff) : QColor(0x00, 0x7a, 0xff);
    case NamedColor::purple:
        return m_dark ? QColor(0xbf, 0x5a, 0xf2) : QColor(0xaf, 0x52, 0xde);
    case NamedColor::gray:
        return m_dark ? QColor(0x98, 0x98, 0x9d) : QColor(0x8e, 0x8e, 0x93);
    case NamedColor::yellow:
        return m_dark ? QColor(0xff, 0xd6, 0x0a) : QColor(0xff, 0xcc, 0x00);
    case NamedColor::teal:
        return m_dark ? QColor(0x40, 0xc8, 0xe0) : QColor(0x30, 0xb0, 0xc7);
    case NamedColor::cyan:
        return m_dark ? QColor(0x64, 0xd2, 0xff) : QColor(0x32, 0xad, 0xe6);
    case NamedColor::indigo:
        return m_dark ? QColor(0x5e, 0x5c, 0xe6) : QColor(0x58, 0x56, 0xd6);
    case NamedColor::pink:
        return m_dark ? QColor(0xff, 0x37, 0x5f) : QColor(0xff, 0x2d, 0x55);
    }
    return {};
}

QColor Palette::color(Tint tint) const
{
    QColor result = color(tint.color);
    result.setAlphaF(static_cast<float>(tint.opacity));
    return result;
}

QColor Palette::primary(double opacity) const
{
    QColor result = m_dark ? QColor(0xf2, 0xf2, 0xf7) : QColor(0x1c, 0x1c, 0x1e);
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

QColor Palette::cardText() const
{
    return m_dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor Palette::cardSecondaryText() const
{
    return m_dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

QColor Palette::cardBackground() const
{
    return m_dark ? QColor(40, 40, 42, 240) : QColor(246, 246, 246, 240);
}

QColor Palette::cardBorder() const
{
    return m_dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 25);
}

QColor Palette::withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return color;
}

QLinearGradient Palette::gradient(const QColor& color, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, color.lighter(112));
    gradient.setColorAt(1.0, color);
    return gradient;
}
