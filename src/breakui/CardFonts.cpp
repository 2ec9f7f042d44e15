/*
 * Builds the card's fonts at exact pixel sizes, starting from the application font, the system's
 * fixed-width font, or the application font with an emoji family put first.
 */
#include "breakui/CardFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

QFont CardFonts::system(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // A pixel size replaces any point size the base font carried.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont CardFonts::monospaced(int pixelSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont CardFonts::emoji(int pixelSize)
{
    QFont font = system(pixelSize);
    // Noto Color Emoji is tried first, and the application's own family covers any character it
    // lacks.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    return font;
}
