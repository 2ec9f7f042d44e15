/*
 * Maps named colours and roles to QColors for a light or a dark appearance, and builds the toolkit
 * palette from the same values. A Palette holds only that choice: current reads it from the
 * application's window colour, so one kept across a theme switch keeps the old look. Fixed colours
 * and confetti are static and ignore the appearance.
 */
#include "widgets/Palette.h"

#include <QGuiApplication>
#include <QPalette>

Palette Palette::current()
{
    // Lightness runs from 0 to 255, so a window colour below the middle counts as dark.
    return Palette(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
}

// Starts from a default-constructed QPalette and overrides the roles our windows use; window text,
// text and button text all share primary().
QPalette Palette::toolkit() const
{
    const QColor text = primary();
    QPalette palette;
    palette.setColor(QPalette::Window, m_dark ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xf4, 0xf4, 0xf6));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, m_dark ? QColor(0x1e, 0x1e, 0x20) : QColor(Qt::white));
    palette.setColor(QPalette::AlternateBase, m_dark ? QColor(0x2f, 0x2f, 0x33) : QColor(0xf0, 0xf0, 0xf2));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, m_dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(0xe9, 0xe9, 0xeb));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, m_dark ? QColor(0x3a, 0x3a, 0x3e) : QColor(Qt::white));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, color(NamedColor::blue));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, color(NamedColor::gray));
    // A control that cannot be used must look it: its texts fade towards the background.
    const QColor dimmed = m_dark ? QColor(0x6e, 0x6e, 0x73) : QColor(0xaa, 0xaa, 0xaf);
    // The colours set above without a group apply to every group; these lines then override the
    // Disabled group alone.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Button,
                     m_dark ? QColor(0x32, 0x32, 0x35) : QColor(0xef, 0xef, 0xf1));
    // A disabled selection shows in gray instead of blue.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, color(NamedColor::gray));
    return palette;
}

// Each name has a dark and a light variant, chosen by m_dark alone.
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
    case NamedColor::mint:
        return m_dark ? QColor(0x63, 0xe6, 0xe2) : QColor(0x00, 0xc7, 0xbe);
    }
    // Reached only for a value outside the enum, giving an invalid QColor.
    return {};
}

// The same in both appearances, hence static; a few carry their own alpha.
QColor Palette::fixed(FixedColor name)
{
    switch (name) {
    case FixedColor::badgeGold:
        return QColor::fromRgbF(0.82f, 0.68f, 0.30f);
    case FixedColor::cardAccentGreen:
        return QColor::fromRgbF(0.2f, 0.83f, 0.6f);
    case FixedColor::cardBadgeGold:
        return QColor::fromRgbF(0.85f, 0.7f, 0.32f);
    case FixedColor::cardSoftCyan:
        return QColor::fromRgbF(0.3f, 0.8f, 0.9f);
    case FixedColor::cardWarmOrange:
        return QColor::fromRgbF(0.95f, 0.6f, 0.25f);
    case FixedColor::cardBackgroundTop:
        return QColor::fromRgbF(0.07f, 0.15f, 0.12f);
    case FixedColor::cardBackgroundMiddle:
        return QColor::fromRgbF(0.04f, 0.09f, 0.07f);
    case FixedColor::cardBackgroundBottom:
        return QColor::fromRgbF(0.02f, 0.06f, 0.05f);
    case FixedColor::celebrationCardTop:
        return QColor::fromRgbF(0.14f, 0.12f, 0.22f);
    case FixedColor::celebrationCardMiddle:
        return QColor::fromRgbF(0.10f, 0.08f, 0.18f);
    case FixedColor::celebrationCardBottom:
        return QColor::fromRgbF(0.08f, 0.06f, 0.14f);
    case FixedColor::celebrationHaze:
        return QColor::fromRgbF(0.4f, 0.3f, 0.7f, 0.15f);
    case FixedColor::celebrationGlowShadow:
        return QColor::fromRgbF(0.3f, 0.2f, 0.5f, 0.4f);
    case FixedColor::celebrationHeading:
        return QColor::fromRgbF(0.65f, 0.55f, 0.9f);
    }
    return {};
}

QColor Palette::confetti(int index)
{
    static const QColor colours[8] = {
        QColor::fromRgbF(1.0f, 0.22f, 0.22f), QColor::fromRgbF(1.0f, 0.6f, 0.0f),
        QColor::fromRgbF(1.0f, 0.84f, 0.0f),  QColor::fromRgbF(0.2f, 0.78f, 0.35f),
        QColor::fromRgbF(0.25f, 0.52f, 1.0f), QColor::fromRgbF(0.69f, 0.32f, 0.87f),
        QColor::fromRgbF(1.0f, 0.42f, 0.62f), QColor::fromRgbF(0.0f, 0.8f, 0.82f),
    };
    // Wraps any index onto the 8 colours, negatives included: 10 gives 2, and for -3 the first %
    // gives -3, plus 8 is 5.
    return colours[((index % 8) + 8) % 8];
}

// The tint's opacity replaces the colour's alpha rather than scaling it.
QColor Palette::color(Tint tint) const
{
    QColor result = color(tint.color);
    result.setAlphaF(static_cast<float>(tint.opacity));
    return result;
}

// The main text colour; opacity becomes its alpha as given.
QColor Palette::primary(double opacity) const
{
    QColor result = m_dark ? QColor(0xf2, 0xf2, 0xf7) : QColor(0x1c, 0x1c, 0x1e);
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

// Card colours carry fixed alphas on a 0 to 255 scale, 217 being about 85%.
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

// Unlike color(Tint), this scales the alpha the colour already has: 0.5 at opacity 0.4 gives 0.2,
// and the result stays within 0 to 1.
QColor Palette::withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(qBound(0.0, color.alphaF() * opacity, 1.0)));
    return color;
}

// A vertical gradient from 12% lighter at the top edge to the colour itself at the bottom.
QLinearGradient Palette::gradient(const QColor& color, const QRectF& rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, color.lighter(112));
    gradient.setColorAt(1.0, color);
    return gradient;
}
