/*
 * Font factories: each returns its own copy with pixel size and weight set, so a caller's changes
 * never reach the application font.
 */
#include "widgets/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

QFont Fonts::system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Fonts::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont Fonts::emoji(int pixelSize)
{
    QFont font = system(pixelSize);
    // Emoji font first, with the base family as the fallback for glyphs it lacks.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    return font;
}
