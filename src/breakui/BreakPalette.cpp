/*
 * Provides the break-surface colours for a light or a dark appearance that is fixed at
 * construction. Each accessor returns a constant colour for that appearance. Two static helpers
 * derive a colour with scaled opacity and a vertical gradient from it.
 */
#include "breakui/BreakPalette.h"

#include <QGuiApplication>
#include <QPalette>

BreakPalette::BreakPalette(bool dark) : m_dark(dark) {}

BreakPalette BreakPalette::current()
{
    // Lightness runs from 0 to 255, so a window colour below the midpoint counts as dark; for
    // example, lightness 40 gives the dark palette.
    return BreakPalette(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

QColor BreakPalette::orange() const
{
    return m_dark ? QColor(0xFF, 0x9F, 0x0A) : QColor(0xFF, 0x95, 0x00);
}

QColor BreakPalette::green() const
{
    return m_dark ? QColor(0x30, 0xD1, 0x58) : QColor(0x34, 0xC7, 0x59);
}

QColor BreakPalette::gray() const
{
    // Gray is the same in both appearances.
    return QColor(0x8E, 0x8E, 0x93);
}

QColor BreakPalette::primary() const
{
    // An alpha of 217 out of 255 is about 85% opacity; the secondary colours below use 140 (about
    // 55%) and 128 (about 50%).
    return m_dark ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
}

QColor BreakPalette::secondary() const
{
    return m_dark ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
}

QColor BreakPalette::cardBackground() const
{
    return m_dark ? QColor(40, 40, 42, 240) : QColor(246, 246, 246, 240);
}

QColor BreakPalette::cardBorder() const
{
    return m_dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 25);
}

QColor BreakPalette::withOpacity(QColor color, double opacity)
{
    // The opacity scales the existing alpha and the result is clamped to 0..1. For example, alpha
    // 217/255 (about 0.85) times 0.5 gives about 0.43, and any factor above 1 still caps at fully
    // opaque.
    color.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return color;
}

QLinearGradient BreakPalette::gradient(const QColor& color, const QRectF& rect)
{
    // From top-left to bottom-left, so the gradient is purely vertical; `lighter(112)` makes the
    // top stop 12% lighter.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, color.lighter(112));
    gradient.setColorAt(1.0, color);
    return gradient;
}
